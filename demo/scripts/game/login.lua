-- The login: a window with the player's name and a button. The button connects to the game server and sends the
-- demo's login message; the server's first chat line is its answer and opens the main scene. An empty name, a
-- link that cannot be made and a link that ends before the answer each show a message box and stay here.

LOGIN_COMMAND = 3001
LOGIN_WAIT_SECONDS = 10
LOGIN_BACKDROP_TAG = 901
LOGIN_BACKDROP_BANDS = 10

Login = {window = nil, edit = nil, waiting = false}

function Login_show()
    local navigation = Demo_navigation()
    -- Over the start-up's pictures, in bands darkening downwards; the main scene takes its place.
    local width, height = Demo_winSize()
    local backdrop = TQNode:node()
    for band = 0, LOGIN_BACKDROP_BANDS - 1 do
        local shade = Demo_place(TQNode:node(), {0, band * height / LOGIN_BACKDROP_BANDS, width,
                                                 height / LOGIN_BACKDROP_BANDS + 1})
        shade:setBackgroundColor(Color4B(15 + 4 * band, 15 + 4 * band, 30 + 7 * band, 255))
        backdrop:addChild(shade)
    end
    TQBaseScene:getRunningScene():getUINode():addChild(backdrop, 0, LOGIN_BACKDROP_TAG)
    local window = TQWindow:window()
    window:setContentSize(Size(LOGIN_WINDOW[3], LOGIN_WINDOW[4]))
    window:setFrameWithFile("img/demo_login_frame.png", "img/demo_login_frame.txt")
    window:setTitle(Demo_text("demo_login_title"), DEMO_FONT, 32)
    window:setCloseButtonVisibled(false)
    window:setBackButtonVisibled(false)
    Login.edit = Demo_edit(LOGIN_NAME_EDIT, Demo_text("demo_login_name"))
    Login.edit:setMaxCharCount(16)
    window:addChild(Login.edit)
    window:addChild(Demo_button(Demo_text("demo_login_button"), LOGIN_BUTTON, Login_onButton))
    local controller = TQWindowController:controllerWithWindow(window)
    navigation:pushWindowController(controller, NavigateStyleScale)
    Login.window = window
    Demo_mark("login")
end

function Login_fail(key)
    Login.waiting = false
    Global:getSingleton():platformLog("login failed: " .. key)
    TQMessageBox:newMessageBox(Demo_text(key), EnumShowMessageType_OK)
end

function Login_onButton()
    if Login.waiting then
        return
    end
    local name = Login.edit:getContentText()
    if name == nil or name == "" then
        Login_fail("demo_login_no_name")
        return
    end
    -- Made before the link, so that the answer has its receiver.
    ChatProcessor:getSingleton()
    local link = Global:getSingleton():getMainTrans()
    if not link:connect(GAME_SERVER_HOST, GAME_SERVER_PORT) then
        Login_fail("demo_login_no_link")
        return
    end
    Global:getSingleton().m_userInfo.userName = name
    local message = TQDataTransStream(LOGIN_COMMAND)
    message:writeString(name)
    message:writeUInt16(RESOURCE_VERSION)
    link:transData(message)
    Login.waiting = true
    local waited = 0
    Demo_every(0.25, function()
        if not Login.waiting then
            return true
        end
        waited = waited + 0.25
        if not link:isRunning() then
            Login_fail("demo_login_link_ended")
            return true
        end
        if waited >= LOGIN_WAIT_SECONDS then
            link:stop()
            Login_fail("demo_login_no_answer")
            return true
        end
        return false
    end)
end

-- The server's answer came: the login window goes and the main scene comes.
function Login_answered()
    Login.waiting = false
    local navigation = Demo_navigation()
    if navigation then
        navigation:removeAllWindowControllers(false)
    end
    Login.window = nil
    Login.edit = nil
    TQBaseScene:getRunningScene():getUINode():removeChildByTag(LOGIN_BACKDROP_TAG, true)
    MainScene_show()
end
