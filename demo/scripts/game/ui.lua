-- What every screen of the demo shares: the marks a run waits for, the colours and places of the widgets (the
-- run presses buttons and samples pictures at these places), and small widget makers.

-- A line the run's driver waits for before its next step.
function Demo_mark(stage)
    Global:getSingleton():platformLog("mark " .. stage)
end

function Demo_text(key)
    return LanguageTextParser:getSingleton():valueOfKey(key)
end

function Demo_winSize()
    local size = TQNode:node():getContentSize()
    return size.width, size.height
end

DEMO_FONT = "ArialRoundedMTBold"
WHITE = Color4B(255, 255, 255, 255)

-- Flat colours a picture test can find again (the login window's panel is img/demo_login_frame.png, in
-- (90, 40, 140) inside a light rim).
MAIN_BACKDROP_COLOUR = Color4B(30, 60, 100, 255)
BUTTON_COLOUR = Color4B(200, 130, 40, 255)
EDIT_COLOUR = Color4B(235, 235, 235, 255)

-- Places in points from the lower left of the window, each {x, y, width, height}.
LOGIN_WINDOW = {367, 195, 600, 360}
LOGIN_NAME_EDIT = {100, 180, 400, 56}   -- in the login window
LOGIN_BUTTON = {200, 60, 200, 64}       -- in the login window
MAIN_CHAT_BUTTON = {1084, 560, 200, 72}
MAIN_BATTLE_BUTTON = {1084, 450, 200, 72}
MAIN_ITEM_LIST = {40, 150, 360, 440}
MAIN_TEXT = {450, 520, 560, 140}
MAIN_TILES = {450, 150, 288, 144}
MAIN_ANIMATION = {900, 150, 96, 96}
MAIN_STRIP = {0, 0, 1334, 64}
CHAT_WINDOW = {640, 720}
CHAT_INPUT = {0, 64, 640, 64}
CHAT_MESSAGE_EDIT = {20, 4, 320, 56}    -- in the input panel
CHAT_SEND_BUTTON = {490, 68, 120, 56}   -- in the window
CHAT_CLOSE_BUTTON = {360, 68, 120, 56}  -- in the window
-- The window's lower edge is 15 points above the window's, under the strip; its pages start above the input.
CHAT_PAGES = {20, 140, 600, 570}

function Demo_place(node, place)
    node:setAnchorPoint(Point(0, 0))
    node:setPosition(place[1], place[2])
    if place[3] then
        node:setContentSize(Size(place[3], place[4]))
    end
    return node
end

-- A button with a flat face and a white title, calling the handler when clicked.
function Demo_button(title, place, handler)
    local button = TQButton:button()
    Demo_place(button, place)
    button:setBackgroundColor(BUTTON_COLOUR)
    button:setTitle(title, DEMO_FONT, 28)
    -- The title sizes the button; the place gives it back its own.
    button:setContentSize(Size(place[3], place[4]))
    button:luaSetSelectorOnClicked(handler)
    return button
end

function Demo_edit(place, placeHolder)
    local edit = TQEdit:editWithFont(DEMO_FONT, 28)
    Demo_place(edit, place)
    edit:setBackgroundColor(EDIT_COLOUR)
    edit:setFontColor(Color4B(20, 20, 20, 255))
    edit:setPlaceHolder(placeHolder)
    return edit
end

function Demo_navigation()
    local scene = TQBaseScene:getRunningScene()
    return scene and scene:getNavigationController()
end

-- Calls the handler every interval seconds until it answers true.
function Demo_every(interval, handler)
    local scheduler = Scheduler:sharedScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        if handler() then
            scheduler:unscheduleScriptEntry(entry)
        end
    end, interval, false)
end
