-- The resource version these scripts belong to: the update archive's, above the installed scripts' 1.
RESOURCE_VERSION = 11

print("scripts of resource version " .. RESOURCE_VERSION)
