-- The globals the game's start hands over to once every listed script has run: first luaMain, which builds
-- the first screen (the login), then LoginHomeCtrl_CheckFiles, which checks the player's files before the login.

function luaMain()
    print("luaMain: the scripts of resource version " .. RESOURCE_VERSION .. " have started")
    Login_show()
end

function LoginHomeCtrl_CheckFiles()
    print("LoginHomeCtrl_CheckFiles: nothing to check yet")
end
