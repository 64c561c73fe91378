-- The main scene, built on the running scene's UI layer: a backdrop, the chat and battle buttons, the list of
-- items from the design tables, a Persian and a Latin line, a field of tiles, a frame animation and the chat
-- strip. The scripts cannot run a scene of their own, so after a battle it is built again on the battle's, whose
-- pieces it hides.

MAIN_ROOT_TAG = 900
-- The chat processor writes its strip line into UI child 5, image 8.
MAIN_STRIP_TAG = 5
MAIN_STRIP_IMAGE_TAG = 8
MAIN_ITEM_COUNT = 6
TILE_SIZE = 48
ANIMATION_GROUP = 61001
ANIMATION_ID = 1

MainScene = {shown = false}

function MainScene_itemList()
    local list = TQListBox:boxWithWidthHeight(MAIN_ITEM_LIST[3], MAIN_ITEM_LIST[4])
    Demo_place(list, MAIN_ITEM_LIST)
    list:setBackgroundColor(Color4B(20, 35, 60, 255))
    local tables = StaticTable:getSingleton()
    local count = tables:getTableKeyCount(EnumStaticTable_ItemTemplate)
    -- The store numbers its keys from 1.
    for n = 1, math.min(count, MAIN_ITEM_COUNT) do
        local key = tables:getTabelKey(n, EnumStaticTable_ItemTemplate)
        local record = tolua.cast(tables:getTableBasic(key, EnumStaticTable_ItemTemplate), "TableItemTemplate")
        if record then
            local label = TQLabel:labelWithStringFont(record:getItemName():getData(), DEMO_FONT, 26)
            list:addItem(label)
        end
    end
    return list
end

function MainScene_texts()
    local text = TQText:textWithWidthFont(MAIN_TEXT[3], DEMO_FONT, 30)
    text:setAnchorPoint(Point(0, 0))
    text:setPosition(MAIN_TEXT[1], MAIN_TEXT[2])
    text:addNormalText(Demo_text("demo_main_persian"), Color4B(255, 230, 120, 255))
    text:addNormalText("\n" .. Demo_text("demo_main_latin"), WHITE)
    return text
end

-- Three rows of six tiles, the two tiles of the picture in a checker.
function MainScene_tiles()
    local file = "img/demo_tiles.png"
    local batch = TQImageBatchNode:newImageBatchNode(file, 18)
    Demo_place(batch, MAIN_TILES)
    for row = 0, 2 do
        for column = 0, 5 do
            local which = (row + column) % 2
            local tile = TQImage:imageWithFile(file, Rect(which * TILE_SIZE, 0, TILE_SIZE, TILE_SIZE))
            tile:setAnchorPoint(Point(0, 0))
            tile:setPosition(column * TILE_SIZE, row * TILE_SIZE)
            batch:addChild(tile)
        end
    end
    return batch
end

-- The animation comes from its group file through a map character, which loads it by number. The character is
-- autoreleased and stops its animations when it goes at the frame's end, so the node starts the animation again
-- once it holds it alone.
function MainScene_animation()
    local role = TQRole:role()
    role:setAnimationForDisplay(0, ANIMATION_GROUP, ANIMATION_ID)
    local node = TQAnimationNode:nodeWithAnimation(role:getAnimationWithLayerId(0), false)
    node:setAnchorPoint(Point(0, 0))
    node:setPosition(MAIN_ANIMATION[1], MAIN_ANIMATION[2])
    Demo_every(0.1, function()
        node:setAnimation(node:getAnimation(), false)
        return true
    end)
    return node
end

function MainScene_strip()
    local strip = TQNode:node()
    Demo_place(strip, MAIN_STRIP)
    local image = TQImage:imageWithFile("img/demo_strip.png")
    image:setAnchorPoint(Point(0, 0))
    image:setPosition(0, 0)
    image:setTag(MAIN_STRIP_IMAGE_TAG)
    strip:addChild(image)
    strip:setTag(MAIN_STRIP_TAG)
    return strip
end

-- Whatever the running scene shows on its UI layer (the start-up's pictures, a finished battle) is hidden.
function MainScene_hideOthers(ui)
    local children = ui:getChildren()
    for n = 0, (children and children:count() or 0) - 1 do
        local child = tolua.cast(children:objectAtIndex(n), "TQNode")
        if child then
            child:setIsVisible(false)
        end
    end
end

function MainScene_show()
    local scene = TQBaseScene:getRunningScene()
    local ui = scene:getUINode()
    ui:removeChildByTag(MAIN_ROOT_TAG, true)
    ui:removeChildByTag(MAIN_STRIP_TAG, true)
    MainScene_hideOthers(ui)
    local root = TQNode:node()
    root:setBackgroundColor(MAIN_BACKDROP_COLOUR)
    root:addChild(Demo_button(Demo_text("demo_main_chat"), MAIN_CHAT_BUTTON, MainScene_onChat))
    root:addChild(Demo_button(Demo_text("demo_main_battle"), MAIN_BATTLE_BUTTON, MainScene_onBattle))
    root:addChild(MainScene_itemList())
    root:addChild(MainScene_texts())
    root:addChild(MainScene_tiles())
    root:addChild(MainScene_animation())
    ui:addChild(root, 0, MAIN_ROOT_TAG)
    ui:addChild(MainScene_strip(), 1, MAIN_STRIP_TAG)
    MainScene.shown = true
    Demo_mark("main")
end

function MainScene_onChat()
    ChatProcessor:getSingleton():pushChatController()
end

function MainScene_onBattle()
    Battle_start()
end

-- The chat processor calls these.

-- A chat line arrived while the chat window is closed; before the main scene it is the login's answer.
function MainScene_setChatFlashing()
    if Login.waiting then
        Login_answered()
    end
end

function MainScene_ChatGetUserInfoStr()
    Chat_watchEcho()
    ChatProcessor:getSingleton():setUserInfoStr("")
end

function MainScene_setTopShowTrue()
end

function MainScene_setOpenChat()
end

-- The last window went; the demo has no guide to go on with.
function GuideCtrl_onCallbackMain()
end
