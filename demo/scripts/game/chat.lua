-- The chat window the chat processor opens: "Chat_getWnd" builds it on the UI layer with the children the
-- processor binds by tag (the input panel 2 with its plus button 5, message field 8 and the private page's
-- fields 13 and 14; the pages 4; send 7, close 15 and the three attachment buttons 16 to 18). A line the player
-- sends is marked once the server's copy of it shows on the first page.

CHAT_WINDOW_TAG = 160

Chat = {pages = nil}

local function chatNode(kind, tag, place)
    local node
    if kind == "button" then
        node = Demo_button("", place or {0, 0, 40, 40}, function() end)
    elseif kind == "edit" then
        node = Demo_edit(place or {0, 0, 40, 40}, "")
    else
        node = Demo_place(TQNode:node(), place or {0, 0, 1, 1})
    end
    node:setTag(tag)
    return node
end

function Chat_getWnd()
    local scene = TQBaseScene:getRunningScene()
    local window = TQWindow:window()
    window:setContentSize(Size(CHAT_WINDOW[1], CHAT_WINDOW[2]))
    window:setAnchorPoint(Point(0.5, 0.5))
    window:setTag(CHAT_WINDOW_TAG)

    local panel = TQDragNode:node()
    panel:setContentSize(Size(CHAT_INPUT[3], CHAT_INPUT[4]))
    Demo_place(panel, CHAT_INPUT)
    panel:setTag(2)
    window:addChild(panel)
    panel:addChild(chatNode("button", 5, {620, 4, 16, 56}))
    panel:addChild(chatNode("node", 6))
    panel:addChild(chatNode("edit", 8, CHAT_MESSAGE_EDIT))
    for tag = 9, 12 do
        panel:addChild(chatNode("node", tag))
    end
    panel:addChild(chatNode("edit", 13))
    panel:addChild(chatNode("edit", 14))

    local pages = TQMultiPage:pageWithType(EnumMultiPageTypeLarge)
    pages:setContentSize(Size(CHAT_PAGES[3], CHAT_PAGES[4]))
    pages:setAnchorPoint(Point(0, 0))
    pages:setPosition(CHAT_PAGES[1], CHAT_PAGES[2])
    pages:setTag(4)
    window:addChild(pages)
    Chat.pages = pages

    local send = chatNode("button", 7, CHAT_SEND_BUTTON)
    send:setTitle(Demo_text("demo_chat_send"), DEMO_FONT, 26)
    window:addChild(send)
    local close = chatNode("button", 15, CHAT_CLOSE_BUTTON)
    close:setTitle(Demo_text("demo_chat_close"), DEMO_FONT, 26)
    window:addChild(close)
    for tag = 16, 18 do
        window:addChild(chatNode("button", tag))
    end
    scene:getUINode():addChild(window)
    Demo_mark("chat")
end

-- The newest line on the world page (the list's last item), or nil before it has one. A full list drops its
-- oldest line as a new one comes, so the newest line, not the count, tells that a line arrived.
function Chat_worldNewestLine()
    local page = Chat.pages and Chat.pages:getPageWithIndex(0)
    local children = page and page:getChildren()
    if not children or children:count() == 0 then
        return nil
    end
    local list = tolua.cast(children:objectAtIndex(0), "TQListBox")
    local count = list and list:itemCount() or 0
    return count > 0 and list:getItems():objectAtIndex(count - 1) or nil
end

-- Called as a line is sent: the next line on the world page is the server's copy.
function Chat_watchEcho()
    local before = Chat_worldNewestLine()
    Demo_every(0.1, function()
        if Chat_worldNewestLine() ~= before then
            Demo_mark("echo")
            return true
        end
        return false
    end)
end
