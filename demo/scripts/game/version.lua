-- The resource version these scripts belong to; the archive of an update brings scripts of a higher one.
RESOURCE_VERSION = 1

print("scripts of resource version " .. RESOURCE_VERSION)
