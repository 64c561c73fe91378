// The figures of the whole script interface, in registration order.
#include "ScriptInterfaceFigures.h"

#include <map>

namespace {
// The other builders start from here. Only kind and name are set; counts, names, constants and
// base keep the defaults of ExpectedEntry until a caller fills them. Used directly for entries
// that consist of a name, such as writeFileData and EnumSound.
ExpectedEntry named(ExpectedEntry::Kind kind, const std::string& name)
{
    ExpectedEntry entry;
    entry.kind = kind;
    entry.name = name;
    return entry;
}

// The family is taken by value and moved in, so a braced list or a finished vector can be handed
// over without a second copy. Its order is the order of the constants in the entry.
ExpectedEntry constants(const std::string& name, std::vector<ExpectedConstant> family)
{
    ExpectedEntry entry = named(ExpectedEntry::Constants, name);
    entry.constants = std::move(family);
    return entry;
}

// name0 .. name(count - 1), each with its number as value.
ExpectedEntry numbered(const std::string& name, int count)
{
    // With "EnumDigitType" and 24 this gives EnumDigitType0 = 0 up to EnumDigitType23 = 23. Only a
    // family that starts at 0 and has no gap can be built this way; a count of 0 leaves it empty.
    std::vector<ExpectedConstant> family;
    for (int n = 0; n < count; ++n)
        family.push_back({name + std::to_string(n), n});
    return constants(name, std::move(family));
}

// For classes known by counts alone: functionNames stays empty, so an entry made here says how
// many functions are expected but not which. The default of 0 variables suits every class except
// UserInfo and Global.
ExpectedEntry cls(const std::string& name, int functions, int variables = 0)
{
    ExpectedEntry entry = named(ExpectedEntry::Class, name);
    entry.functions = functions;
    entry.variables = variables;
    return entry;
}

// The function count is the length of the list, so the two can't disagree, and an overloaded
// function has to be repeated once for each form. The variable count has no default here: a call
// with a list must state it, which is why each list below is followed by a number.
ExpectedEntry cls(const std::string& name, std::vector<std::string> functionNames, int variables)
{
    // The size is read before the list is moved away. The int in second place selects the counting
    // overload, so this isn't a call to itself.
    ExpectedEntry entry = cls(name, static_cast<int>(functionNames.size()), variables);
    entry.functionNames = std::move(functionNames);
    return entry;
}

// One row per record class. The row becomes a class entry whose function count is the number of
// getters, so a new getter in a record needs its number raised here, and a new record needs a row
// at its place in the order.
struct RecordClass {
    const char* name;
    int getters;
};

// The bound design-table record classes, in registration order, with their getter counts.
const RecordClass kRecordClasses[] = {
    {"TablePkpre", 5},
    {"TableAdvancedUplev", 4},
    {"TableNpcGuard", 7},
    {"TableShop", 18},
    {"TableBoxMatch", 4},
    {"TableSuit", 10},
    {"TableStartUplev", 5},
    {"TableBuyNewtower", 3},
    {"TableNewtower", 7},
    {"TableGuardAnimal", 5},
    {"TableTreasureUp", 30},
    {"TableRuneLv", 3},
    {"TableWingLv", 3},
    {"TableSumSign", 3},
    {"TableMonthPack", 4},
    {"TableWeeksPack", 4},
    {"TableLifetimePack", 3},
    {"TableMonthSignIn", 3},
    {"TableBabySystem", 4},
    {"TablePayAlchemy", 3},
    {"TableNotice", 5},
    {"TableHallroadMonster", 4},
    {"TableHallroadReset", 3},
    {"TableHallroadReward", 23},
    {"TableHallroadConfig", 7},
    {"TableTower_Resetprice", 3},
    {"TableTowerInfo", 6},
    {"TableVip", 17},
    {"TableUpEquip", 17},
    {"TableRollAd", 7},
    {"TableGiftType", 18},
    {"TablePkRankingAward", 14},
    {"TableReCheckpointCost", 5},
    {"TableReEliteCost", 5},
    {"TableMapGiftBox", 8},
    {"TableLoadTxt", 2},
    {"TablePkNpcTalk", 2},
    {"TableOpenPetStore", 3},
    {"TableOpenFunc", 11},
    {"TableOperate", 6},
    {"TableNewGuid", 3},
    {"TableNpcTalkTemplate", 6},
    {"TablePlotTemplate", 4},
    {"TablePkTheRewTemplate", 13},
    {"TablePkTalkTemplate", 3},
    {"TableDailySignTemplate", 15},
    {"TablePayPowerTime", 4},
    {"TableMeetPlotTemplate", 4},
    {"TableMeetTemplate", 31},
    {"TableRankTemplate", 5},
    {"TableRePKTemplate", 4},
    {"TableEquipLvTemplate", 3},
    {"TableEquipTemplate", 21},
    {"TableTowlevelTemplate", 5},
    {"TableTowardTemplate", 4},
    {"TableRetowerTemplate", 4},
    {"TableSkillTemplate", 14},
    {"TableDailyTaskTemplate", 8},
    {"TableAchieveTemplate", 24},
    {"TablePetShopTemplate", 9},
    {"TableSkillPoolTemplate", 19},
    {"TableIllustrationtemplate", 6},
    {"TablePetsTemplate", 39},
    {"TablePetsExp", 4},
    {"TableMonsterTemplate", 25},
    {"TableItemTemplate", 33},
    {"TableMapTemplate", 13},
    {"TablePetsTalk", 7},
    {"TableCheckpointTemplate", 9},
    {"TableSubcheckpointTemplate", 19},
    {"TableDropAwardTemplate", 7},
    {"TableGlobalConfig", 3},
    {"TableOpenBackPackTemplate", 3},
    {"TableFateTemplate", 16},
    {"TableUserOpenFunc", 4},
    {"TableUserUplevOpen", 19},
    {"TableCombatPoint", 5},
    {"TablePayMoney", 12},
    {"TableRobNpc", 17},
    {"TableRobGoods", 7},
    {"TablePurchasePrice", 4},
    {"TablePetTear", 4},
    {"TableBossInspire", 6},
    {"TableBossAttribute", 16},
};

// The script base of every class but the records (all under TableBasic); CHttpClient's is the
// namespace-qualified EngineObject, a type apart from the plain one.
const std::map<std::string, std::string> kScriptBases = {
    {"UserInfo", ""}, {"Global", "EngineObject"}, {"IntObjectDictionary", "EngineObject"}, {"Scheduler", "EngineObject"},
    {"DeviceManager", "TQDevice"}, {"PlatformManager", ""}, {"TQActivityIndicator", "TQNode"},
    {"TQAnimationNode", "TQNode"}, {"TQArmature", "TQNode"}, {"TQSpine", "TQNode"},
    {"TQNavigationController", "EngineObject"}, {"TQBaseScene", "Scene"}, {"TQButton", "TQNode"},
    {"TQDigitNode", "TQNode"}, {"TQDragNode", "TQNode"}, {"TQEdit", "TQNode"}, {"TQImage", "TQNode"},
    {"TQLabel", "TQNode"}, {"TQListBox", "TQScrollBox"}, {"TQMultiPage", "TQNode"}, {"TQNode", "Layer"},
    {"TQPageHint", "TQNode"}, {"TQPageScrollBox", "TQScrollBox"}, {"TQProgressBar", "TQNode"},
    {"TQRadioButton", "TQNode"}, {"TQRadioGroup", "TQNode"}, {"TQRole", "TQSceneElement"}, {"TQRoleNode", "TQNode"},
    {"TQSlider", ""}, {"TQScrollBox", "TQNode"}, {"TQTable", "TQNode"}, {"TQTableCell", "TQDragNode"},
    {"TQTableBox", "TQPageScrollBox"}, {"TQTextAtlas", ""}, {"TQTextParserDelegate", ""}, {"TQTextBoxDelegate", ""},
    {"TQTextBox", "TQScrollBox"}, {"TQText", "TQNode"}, {"TQTextParser", "TQTextParserDelegate"}, {"TQTypeCast", ""},
    {"TQWindow", "TQNode"}, {"TQWindowController", "EngineObject"}, {"UpdateProcessor", ""},
    {"LanguageTextParser", "EngineObject"}, {"ChatProcessor", "EngineObject"}, {"TQActionNode", "TQNode"},
    {"TQMessageBox", "TQDragNode"}, {"TableBasic", "EngineObject"}, {"StaticTable", "EngineObject"},
    {"BattleMessageProcessor", "EngineObject"}, {"AudioMgr", "EngineObject"}, {"TQVerbatimDisplayNode", "TQTextBox"},
    {"TQSlideNode", "TQNode"}, {"BattleFigher", "TQImage"}, {"TQScrollTip", "TQScrollBox"}, {"TQParticleNode", "TQNode"},
    {"BattleScene", "TQBaseScene"}, {"TQTimeNode", "TQLabel"}, {"TQSecTimer", "TQNode"},
    {"TQCallFuncN", "NodeCallbackAction"}, {"TQDiffSpeedMap", "TQNode"}, {"EffectFactory", ""},
    {"TQScissorNode", "TQNode"}, {"TQImageBatchNode", "TQNode"}, {"FilterWord", ""}, {"TQVideoNode", "TQNode"},
    {"CHttpClient", "EngineKinds::EngineObject"}, {"AFKNode", "TQNode"},
};

// Entries are appended in order, so the place of each push_back is itself an expected figure, and
// a new class or family has to go where it is registered. Bases are not given with the entries:
// the records get theirs when they are added, the other classes in a last pass over kScriptBases.
// Names are plain text and count letter for letter, including spellings such as getIsTouchenabled
// or canclePageSelectedFlag.
std::vector<ExpectedEntry> build()
{
    std::vector<ExpectedEntry> e;
    e.push_back(named(ExpectedEntry::GlobalFunction, "writeFileData"));
    e.push_back(constants("PlatformType", {{"PlatformTypeWin32", 0}, {"PlatformTypeAndroid", 1}, {"PlatformTypeIos", 2}}));
    e.push_back(numbered("EnumType9Atlas", 100));
    // The one class with variables and no functions. The first number is functions, the second
    // variables; swapping them would still compile.
    e.push_back(cls("UserInfo", 0, 17));
    // The names new, new_local and .call are ordinary members of the count, and getImageByIcon
    // stands twice for two registrations. The list comes to 40 functions, and the closing 1 is the
    // single variable.
    e.push_back(cls("Global",
        {"new", "new_local", ".call", "getRuningPlatform", "platformLog", "scale", "fontSizeMake", "engineScale",
            "currentTimeInMS", "storePath", "exitGame", "initialization", "finalization", "getRectByIcon",
            "getImageByIcon", "getImageByIcon", "getImgPathByIcon", "getMainTrans", "uintConvertoInt",
            "ushortConvertoInt", "shortConvertoInt", "byteConvertoInt", "intConvertoUint", "bitAnd", "bitOr",
            "bitNot", "isExistSpecialCharacters", "getDefaultFontName", "getNodeByID", "getMaxInt",
            "updateToClearMemory", "displacement", "digitalWith", "digitalOr", "removeAllWindow", "saveScreenshot",
            "saveImageContent", "getPureStr", "getMutableArrayString", "getSingleton"},
        1));
    // endToLua stands twice with next in between, so repeats need not be neighbours. Sorting the
    // list or dropping the second one would change the expected order or the count of 11.
    e.push_back(cls("IntObjectDictionary",
        {"count", "allKeys", "allKeysForObject", "objectForKey", "setObject", "removeObjectForKey", "begin",
            "endToLua", "next", "endToLua", "removeAllObjects"},
        0));
    e.push_back(cls("Scheduler",
        {"getTimeScale", "setTimeScale", "tick", "unscheduleAllSelectors", "scheduleScriptFunc",
            "unscheduleScriptEntry", "isTargetPaused", "sharedScheduler", "purgeSharedScheduler"},
        0));
    // Its base, TQDevice, has no entry of its own in this list; the name is given by
    // furtherTypeNameFigures().
    e.push_back(cls("DeviceManager",
        {"openURL", "getOpenUDID", "getVersionCode", "getDeviceType", "getOsVersion", "getSingleton", "purgeSingleton"},
        0));
    e.push_back(cls("PlatformManager",
        {"getUsername", "getPassword", "setUsername", "setPassword", "getMessage", "getNotice", "isSDK",
            "platformLogin", "enterPlatform", "platformUpDate", "platformAnalytics", "platformPay", "checkPlatformPay",
            "logoutPlatform", "getChannel", "getSingleton", "purgeSingleton", "createRole", "levelUp", "enterGame",
            "exitGame", "setOnceAction", "getOnceAction"},
        0));
    // The first pair is spelled out because it fixes the element type of the list as a pair of
    // const char* and int; the plain braces after it are converted to that type. Moving another
    // row to the front without std::pair stops the code from compiling.
    for (auto [name, count] : {std::pair{"TQActivityIndicator", 6}, {"TQAnimationNode", 6}, {"TQArmature", 17},
             {"TQSpine", 7}})
        e.push_back(cls(name, count));
    e.push_back(cls("TQNavigationController",
        {"setRootWindowController", "pushWindowController", "popWindowController", "addWindowController",
            "removeTopWindowController", "removeWindowController", "removeWindowControllerByTag",
            "removeAllWindowControllers", "bringWindowControllerToTop", "rootWindowController",
            "topWindowController", "getWindowControllerByTag", "getWindowControllers", "bindScene"},
        0));
    e.push_back(cls("TQBaseScene", {"getRunningScene", "scene", "getUINode", "getNavigationController"}, 0));
    // Each form of an overloaded function is a separate registration: setTitle stands four times,
    // setBackgroundImage and setSelectedImage twice each, so the 30 functions have 25 different
    // names.
    e.push_back(cls("TQButton",
        {"button", "setButton9AtlasType", "setTouchForce", "getTouchForce", "setTitle", "setTitle", "setTitle",
            "setTitle", "setBackgroundImage", "setBackgroundImage", "setSelectedImage", "setSelectedImage",
            "setBackgroundImageTransform", "setTitleImageTransform", "setSelectedImageTransform",
            "setBackgroundImageColor", "setBackgroundWithFile", "setSelectedWithFile", "setUnderlineVisibled",
            "getTitle", "setDoubleRenderWithColor", "setProjection", "setTouchRectScale", "luaSetSelectorOnClicked",
            "luaSetSelectorOnTouchBegin", "luaSetSelectorOnTouchCancel", "luaSetOnClickedGuide", "setIsNeetGuide",
            "getIsEffect", "setIsEffect"},
        0));
    e.push_back(numbered("EnumDigitType", 24));
    // Two functions share the name digitWithNumer and two the name setNumerType: 6 functions, 4
    // names.
    e.push_back(cls("TQDigitNode",
        {"digit", "digitWithNumer", "digitWithNumer", "setNumerType", "setNumerType", "setContentSize"},
        0));
    e.push_back(constants("DragNodeStatus", {{"DragNodeStatusNULL", 0}, {"DragNodeStatusTimerStart", 1}, {"DragNodeStatusDragIng", 2}}));
    // TQTableCell and TQMessageBox name this class as their base in kScriptBases, so a rename here
    // has to be made in those rows too. They don't repeat its functions; their lists hold just
    // what they add.
    e.push_back(cls("TQDragNode",
        {"node", "setContentSize", "setDragEnabled", "getDragEnabled", "setFrameWith9AtlasFile", "setFrame9AtlasType",
            "setFrameVisibled", "getFrameVisibled", "setColor", "luaSetSelectorOnDragBegin", "luaSetSelectorOnDragEnd"},
        0));
    e.push_back(cls("TQEdit",
        {"edit", "editWithFont", "getCharCount", "setMaxCharCount", "getMaxCharCount", "setMinCharCount",
            "getMinCharCount", "setIsPasswordText", "getIsPasswordText", "setIsNumberText", "getIsNumberText",
            "setFrameWithFile", "setBottomColor", "getBottomColor", "setFontColor", "getFontColor", "setCursorColor",
            "getCursorColor", "setKeyboardType", "getKeyboardType", "setReturnKeyType", "getReturnKeyType",
            "setContentText", "getContentText", "setPlaceHolder", "getIsInputing", "luaSetSelectorOnBeginInput",
            "luaSetSelectorOnEndInput", "luaSetSelectorOnInsertText", "canAttachWithIME", "canDetachWithIME",
            "attachWithIME", "detachWithIME", "insertText", "deleteBackward"},
        0));
    // imageWithFile and setImage have three forms each. The third pair comes at the end, after
    // setTransparency, because the list follows registration and not a grouping by name; moving it
    // up to the others would change the expected order. In all there are 10 functions with 6
    // names.
    e.push_back(cls("TQImage",
        {"image", "imageWithFile", "imageWithFile", "setImage", "setImage", "setFlipX", "setFlipY", "setTransparency",
            "imageWithFile", "setImage"},
        0));
    e.push_back(cls("TQLabel",
        {"labelWithStringFont", "setText", "getText", "setColor", "setDoubleRenderWithColor", "setProjection"}, 0));
    // The base, TQScrollBox, is registered further down. The order doesn't matter for this link,
    // since a base is stored as a name taken from kScriptBases and is not looked up among the
    // entries already built.
    e.push_back(cls("TQListBox",
        {"boxWithWidthHeight", "addItem", "setFrameWithFile", "insertItemAtIndex", "removeItem", "removeItemAtIndex",
            "removeItemAtTag", "removeAllItems", "setSelectItem", "itemCount", "getItems", "getSelectedItem",
            "luaSetSelectorOnItemSelected", "luaSetSelectorOnItemUnSelected", "luaSetSelectorOnScrollToEnd"},
        0));
    e.push_back(constants("EnumMultiPageType", {{"EnumMultiPageTypeLarge", 0}, {"EnumMultiPageTypeSmall", 1}}));
    // setTitleAtPage has three forms, which makes 16 functions with 14 names. getChildByTag is in
    // the list of the base TQNode too and counts for both classes.
    e.push_back(cls("TQMultiPage",
        {"pageWithType", "setContentSize", "luaSetSelectorOnPageSelected", "addPage", "setTitleAtPage",
            "setTitleAtPage", "setTitleAtPage", "selectPageWithIndex", "selectedPageIndex", "getPageWithIndex",
            "getCurrentPage", "getPageWithTag", "getChildByTag", "isPageFirstTimeSelected", "canclePageSelectedFlag",
            "setPageStartXAndSpace"},
        0));
    e.push_back(constants("NavigateStyle", {{"NavigateStyleRightToLeft", 0}, {"NavigateStyleLeftToRight", 1}, {"NavigateStyleBottomToTop", 2},
        {"NavigateStyleTopToBottom", 3}, {"NavigateStyleScale", 4}, {"NavigateStyleNull", 5}}));
    // Written out although the values run from 0 to 10 without a gap: numbered() can only make
    // names that end in their own number.
    e.push_back(constants("TQReturnKeyType", {{"TQReturnKeyDefault", 0}, {"TQReturnKeyGo", 1}, {"TQReturnKeyGoogle", 2}, {"TQReturnKeyJoin", 3},
        {"TQReturnKeyNext", 4}, {"TQReturnKeyRoute", 5}, {"TQReturnKeySearch", 6}, {"TQReturnKeySend", 7},
        {"TQReturnKeyYahoo", 8}, {"TQReturnKeyDone", 9}, {"TQReturnKeyEmergencyCall", 10}}));
    e.push_back(constants("TQKeyboardType", {{"TQKeyboardTypeDefault", 0}, {"TQKeyboardTypeASCIICapable", 1},
        {"TQKeyboardTypeNumbersAndPunctuation", 2}, {"TQKeyboardTypeURL", 3}, {"TQKeyboardTypeNumberPad", 4},
        {"TQKeyboardTypePhonePad", 5}, {"TQKeyboardTypeNamePhonePad", 6}, {"TQKeyboardTypeEmailAddress", 7}}));
    // The three forms of addChild and the two of setPosition bring 26 names to 29 functions. Its
    // own base, Layer, is not an entry; it stands among the further type names.
    e.push_back(cls("TQNode",
        {"node", "setBackgroundColor", "getBackgroundColor", "setIsTouchEnabled", "getIsTouchenabled",
            "setTag", "getTag", "setIsVisible", "getIsVisible", "setAnchorPoint", "getAnchorPoint",
            "setPosition", "setPosition", "getPosition", "setContentSize", "getContentSize", "addChild",
            "addChild", "addChild", "removeFromParentAndCleanup", "removeChild", "removeChildByTag",
            "removeAllChildrenWithCleanup", "getChildren", "getChildByTag", "setIntData", "getIntData",
            "setStrData", "getStrData"},
        0));
    e.push_back(constants("EnumPageHintType", {{"EnumPgaeHintTypeHorizontal", 0}, {"EnumPageHintTypeVertical", 1}}));
    e.push_back(cls("TQPageHint", {"hintWithType", "setBoundPageScrollBox", "getBoundPageScrollBox"}, 0));
    // The three forms of addChild, removeChild and removeAllChildrenWithCleanup are in the list of
    // the base TQScrollBox as well. A function that a class registers again counts for both
    // classes, so these aren't repeats to be merged.
    e.push_back(cls("TQPageScrollBox",
        {"boxWithWidthHeight", "setPageSize", "getPageSize", "getPageIndex", "getPageCount",
            "isPageFirstTimeSelected", "canclePageSelectedFlag", "addChild", "addChild", "addChild", "removeChild",
            "removeAllChildrenWithCleanup", "luaSetSelectorOnScrollToPrevious", "luaSetSelectorOnScrollToNext",
            "luaSetSelectorOnScrollToEnd"},
        0));
    e.push_back(numbered("EnumProgressBarType", 27));
    e.push_back(cls("TQProgressBar",
        {"setValue", "getValue", "setMaxValue", "getMaxValue", "barWithType", "init", "initWithType",
            "setBottomBarType", "setBarType", "setBottomBarTitle", "setBarTitle", "setContentSize"},
        0));
    e.push_back(cls("TQRadioButton",
        {"button", "buttonWithDescribe", "buttonWithDescribe", "luaSetSelectorOnClicked", "setDescribe",
            "setDescribe", "getDescribe", "onSelect", "setContentSizeEx", "setSelect", "isSelect"},
        0));
    e.push_back(cls("TQRadioGroup",
        {"group", "luaSetSelectorOnEvent", "onRadioButtonSelected", "onRadioButtonUnSelected", "setRowAndColumnCount",
            "setRowWidthAncColumnHeight", "setDescribe", "setDescribe", "setRadioBtnPostions", "setSelectIndex",
            "setItemVisible", "getDescirbe", "getSelectIndex"},
        0));
    e.push_back(constants("LuaRoleMoveEvent", {{"LuaRoleMoveBeing", 0}, {"LuaRoleMoveEnd", 1}}));
    e.push_back(constants("EnumFrameAnchor", {{"EnumFrameAnchorCenter", 0}, {"EnumFrameAnchorFoot", 1}}));
    // The base is TQSceneElement, which has no entry here and stands among the further type names.
    // setPosition is listed in two forms, apart from willSetPosition, which makes 24 functions
    // with 23 names.
    e.push_back(cls("TQRole",
        {"role", "roleWithAnimation", "copyWithZone", "setDisplayUseAnimationGroup", "getDisplayUseAnimationGroup",
            "clearAnimationGroup", "setAnimationForDisplay", "removeAnimationWithLayerId",
            "getAnimationWithLayerId", "setDisplayFps", "setDisplayLastFrameOnCompleted",
            "setDisplayAllAnimationAfterTextureLoaded", "getCurrentFrameIndex", "getFramesCount",
            "aniGroupLayerCount", "luaSetSelectorOnDisplayBegin", "luaSetSelectorOnDisplayEnd", "willSetPosition",
            "setPosition", "setPosition", "setAnimationUseOringinTexture", "pause", "resume",
            "luaSetSelectorOnMove"},
        0));
    e.push_back(cls("TQRoleNode",
        {"node", "nodeWithRole", "setRole", "getRole"},
        0));
    e.push_back(constants("ScrollEvent", {{"Begin_Scroll", 0}, {"End_Scroll", 1}}));
    // A class without functions still needs its entry, since the class itself has a place in the
    // registration order.
    e.push_back(cls("TQSlider", 0));
    // Four classes name this one as their base: TQListBox, TQPageScrollBox, TQTextBox and
    // TQScrollTip. TQTableBox and TQVerbatimDisplayNode reach it through one of them. There are 31
    // functions with 29 names, as addChild has three forms.
    e.push_back(cls("TQScrollBox",
        {"boxWithWidthHeight", "getWidth", "getHeight", "setScrollHorizontal", "getScrollHorizontal",
            "setScrollVertical", "getScrollVertical", "setVisibleHorizontalSlider", "getVisibleHorizontalSlider",
            "setVisibleVerticalSlider", "getVisibleVerticalSlider", "setOffset", "getOffset", "setIncreaseRender",
            "getIncreaseRender", "setContentSize", "getContentSize", "addChild", "addChild", "addChild",
            "removeChild", "removeChildByTag", "removeAllChildrenWithCleanup", "getChildren", "getChildByTag",
            "setScroll", "getScroll", "luaSetScroll", "setDivisionCount", "getDivisionCount", "setRelocate"},
        0));
    e.push_back(cls("TQTable",
        {"table", "setNumberOfRows", "getNumberOfRows", "setNumberOfColumns", "getNumberOfColumns", "setHeightForRow",
            "getHeightForRow", "setWidthForColumn", "getWidthForColumn", "reflashData", "cellForRowAndColumn",
            "getRowsHeight", "getColumnsWidth"},
        0));
    // The bases lead from here to TQDragNode, TQNode and Layer, each step a row of kScriptBases;
    // only the step to the direct base is stored in the entry.
    e.push_back(cls("TQTableCell",
        {"cell", "setRowIndex", "getRowIndex", "setColumnIndex", "getColumnIndex", "boundForTable"},
        0));
    e.push_back(cls("TQTableBox",
        {"boxWithWidthHeight", "addTable", "getTableByIndex", "removeTable", "removeTableByIndex", "removeAllTables"},
        0));
    // All three have no functions and an empty base. TQTextParserDelegate matters beyond its own
    // entry, being the base of TQTextParser below.
    for (const char* name : {"TQTextAtlas", "TQTextParserDelegate", "TQTextBoxDelegate"})
        e.push_back(cls(name, 0));
    // getLineCount is listed twice, after removeTopLine and again after stopInput, so the 26
    // functions have 25 names.
    e.push_back(cls("TQTextBox",
        {"boxWithWidthHeight", "boxWithWidthHeightFont", "setParserDelegate", "getParserDelegate", "getTextControl",
            "setDefColor", "setText", "addText", "addLine", "removeTopLine", "getLineCount", "getText",
            "setInputEnabled", "getIsInputing", "stopInput", "getLineCount", "setMaxCharCount", "getMaxCharCount",
            "getCharCount", "setKeyboardType", "getKeyboardType", "setReturnKeyType", "getReturnKeyType",
            "luaSetSelectorOnBeginInput", "luaSetSelectorOnEndInput", "luaSetSelectorOnInsertText"},
        0));
    e.push_back(cls("TQText",
        {"text", "textWithWidth", "textWithWidthFont", "setParserDelegate", "setMaxCharCount", "getMaxCharCount",
            "getCharCount", "setKeyboardType", "getKeyboardType", "setReturnKeyType", "getReturnKeyType",
            "setCursorColor", "getCursorColor", "clear", "addTextButton", "addImageButton", "addNormalText",
            "addNormalImage", "getTextHeight", "canAttachWithIME", "canDetachWithIME", "attachWithIME", "detachWithIME",
            "insertText", "deleteBackward"},
        0));
    e.push_back(cls("TQTextParser",
        {"getSingleton", "purgeSingleton", "setText", "addText", "addLine", "addLine", "addContent", "parser",
            "beforeSpecificSymbol", "afterSpecificSymbol", "luaSetOnScriptButtonClicked"},
        0));
    // Each function carries the name of its target class, without the TQ prefix where there is
    // one: castNodeToSpine for TQSpine, castNodeToAFKNode for AFKNode. All 25 targets have an
    // entry in this list, some of them, such as TQWindow, only further down. A new cast changes
    // the count of this class, not that of its target.
    e.push_back(cls("TQTypeCast",
        {"castNodeToAnimationNode", "castNodeToButton", "castNodeToDragNode", "castNodeToEdit", "castNodeToImage",
            "castNodeToLabel", "castNodeToListBox", "castNodeToMultiPage", "castNodeToPageHint",
            "castNodeToPageScrollBox", "castNodeToTable", "castNodeToTableBox", "castNodeToTextBox",
            "castNodeToWindow", "castNodeToProgressBar", "castNodeToDigitNode", "castNodeToScrollBox",
            "castNodeToScrollTip", "castNodeToMessageBox", "castNodeToArmature", "castNodeToBattleFigher",
            "castNodeToTimeNode", "castNodeToScissorNode", "castNodeToSpine", "castNodeToAFKNode"},
        0));
    // setTitle has three forms and setTitleWithImage two, hence 19 functions with 16 names.
    e.push_back(cls("TQWindow",
        {"window", "setContentSize", "setTitle", "setTitle", "setTitle", "setTitleWithImage",
            "setTitleWithImage", "setFrameWithFile", "setAutoCloseOnTouchSpace", "setBackButtonVisibled",
            "setBackButtonSelector", "setCloseButtonVisibled", "setCloseButtonSelector", "setFrameVisibled",
            "setBgVisibled", "setBgColor", "luaSetSelectorOnClose", "luaSetSelectorOnTouched", "getBgNode"},
        0));
    e.push_back(constants("LuaControllerEvent", {{"LuaControllerEventPushEnded", 0}, {"LuaControllerEventPopBegan", 1},
        {"LuaControllerEventAddEnded", 2}, {"LuaControllerEventRemoveBegan", 3}, {"LuaControllerEventBackToSelf", 4}}));
    e.push_back(cls("TQWindowController",
        {"controllerWithWindow", "luaSetSelectorOnEvent", "luaSetSelectorOnGuide", "setTag", "getTag",
            "getWindow", "bindNavigationController", "cleanup"},
        0));
    e.push_back(cls("UpdateProcessor", {"getResVer", "getSingleton", "purgeSingleton", "connectUpdate"}, 0));
    e.push_back(cls("LanguageTextParser", {"getSingleton", "purgeSingleton", "valueOfKey", "valueOfKeyForUpdate"}, 0));
    e.push_back(cls("ChatProcessor",
        {"getSingleton", "purgeSingleton", "pushChatController", "pushChatControllerWithPrivateName", "showHintWindow",
            "setNameData", "setUserInfoStr", "luaSetPrivateNameAndSelected", "addSysMessage",
            "luaSetSelectedToCheckBlackList", "setCheckResult", "getUserInfoStr", "luaGetChatData"},
        0));
    // Only the number is held here: a renamed function would leave this figure as it is, whereas
    // an added or removed one changes it.
    e.push_back(cls("TQActionNode", 13));
    e.push_back(constants("MessageBoxButtonId", {{"ID_NO", 0}, {"ID_YES", 1}, {"ID_CANCEL", 2}}));
    e.push_back(constants("EnumShowMessageType", {{"EnumShowMessageType_OK", 0}, {"EnumShowMessageType_YESNO", 1},
        {"EnumShowMessageType_YESNOCANCEL", 2}}));
    e.push_back(cls("TQMessageBox",
        {"newMessageBox", "luaSetSure", "setButtonNumber", "setClickCloseOnOut", "luaGuide", "removeAllMessageBox"},
        0));
    // Stands before the records that name it as their base. Its own base, EngineObject, comes from
    // kScriptBases in the last pass.
    e.push_back(cls("TableBasic", 0));
    // The values run from 0 to 87 and then jump to 91 and 92, so each is written out.
    // EnumStaticTable_Max is therefore not the number of constants: the family has 90 of them,
    // while Max is 92.
    e.push_back(constants("EnumStaticTable", {
            {"EnumStaticTable_Min", 0},
            {"EnumStaticTable_PetsTemplate", 1},
            {"EnumStaticTable_PetsExp", 2},
            {"EnumStaticTable_MonsterTemplate", 3},
            {"EnumStaticTable_SkillTemplate", 4},
            {"EnumStaticTable_EngravingTemplate", 5},
            {"EnumStaticTable_ItemTemplate", 6},
            {"EnumStaticTable_PetsTalk", 7},
            {"EnumStaticTable_MapTemplate", 8},
            {"EnumStaticTable_CheckpointTemplate", 9},
            {"EnumStaticTable_SubcheckpointTemplate", 10},
            {"EnumStaticTable_DropAwardTemplate", 11},
            {"EnumStaticTable_GlobalConfig", 12},
            {"EnumStaticTable_OpenBackPack", 13},
            {"EnumStaticTable_FateTemplate", 14},
            {"EnumStaticTable_illustration_template", 15},
            {"EnumStaticTable_SkillPoolTemplate", 16},
            {"EnumStaticTable_PetShopTemplate", 17},
            {"EnumStaticTable_AchieveTemplate", 18},
            {"EnumStaticTable_DailyTaskTemplate", 19},
            {"EnumStaticTable_RetowerTemplate", 20},
            {"EnumStaticTable_TowardTemplate", 21},
            {"EnumStaticTable_TowlevelTemplate", 22},
            {"EnumStaticTable_EquipTemplate", 23},
            {"EnumStaticTable_EquipLvTemplate", 24},
            {"EnumStaticTable_RePKTemplate", 25},
            {"EnumStaticTable_RankTemplate", 26},
            {"EnumStaticTable_MeetTemplate", 27},
            {"EnumStaticTable_MeetPlotTemplate", 28},
            {"EnumStaticTable_PayPowerTime", 29},
            {"EnumStaticTable_UserOpenFunc", 30},
            {"EnumStaticTable_UplevOpen", 31},
            {"EnumStaticTable_CombatPoint", 32},
            {"EnumStaticTable_DailySignIn", 33},
            {"EnumStaticTable_PkTheRew", 34},
            {"EnumStaticTable_PkTalk", 35},
            {"EnumStaticTable_Plot", 36},
            {"EnumStaticTable_NpcTalk", 37},
            {"EnumStaticTable_NewGuid", 38},
            {"EnumStaticTable_Operate", 39},
            {"EnumStaticTable_OperFunction", 40},
            {"EnumStaticTable_OpenPetStore", 41},
            {"EnumStaticTable_BackgroundObject", 42},
            {"EnumStaticTable_BuffPerformance", 43},
            {"EnumStaticTable_Pk_NpcTalk", 44},
            {"EnumStaticTable_Load_Txt", 45},
            {"EnumStaticTable_StatusTemplate", 46},
            {"EnumStaticTable_ReCheckpointCost", 47},
            {"EnumStaticTable_ReEliteCost", 48},
            {"EnumStaticTable_PkRankingAward", 49},
            {"EnumStaticTable_RollAd", 50},
            {"EnumStaticTable_UpEquip", 51},
            {"EnumStaticTable_gift_type", 52},
            {"EnumStaticTable_vip", 53},
            {"EnumStaticTable_pay_money", 54},
            {"EnumStaticTable_hallroad_config", 55},
            {"EnumStaticTable_hallroad_reward", 56},
            {"EnumStaticTable_hallroad_reset", 57},
            {"EnumStaticTable_TowerInfo", 58},
            {"EnumStaticTable_Tower_Resetprice", 59},
            {"EnumStaticTable_hallroad_monster", 60},
            {"EnumStaticTable_Notice", 61},
            {"EnumStaticTable_PayAlchemy", 62},
            {"EnumStaticTable_BabySystem", 63},
            {"EnumStaticTable_MonthSignIn", 64},
            {"EnumStaticTable_MonthPack", 65},
            {"EnumStaticTable_LifetimePack", 66},
            {"EnumStaticTable_RobNpc", 67},
            {"EnumStaticTable_RobGoods", 68},
            {"EnumStaticTable_SumSign", 69},
            {"EnumStaticTable_WingLv", 70},
            {"EnumStaticTable_RuneLv", 71},
            {"EnumStaticTable_TreasureUp", 72},
            {"EnumStaticTable_PurchasePrice", 73},
            {"EnumStaticTable_GuardAnimal", 74},
            {"EnumStaticTable_MapGiftBox", 75},
            {"EnumStaticTable_Newtower", 76},
            {"EnumStaticTable_BuyNewtower", 77},
            {"EnumStaticTable_StartUplev", 78},
            {"EnumStaticTable_PetTear", 79},
            {"EnumStaticTable_BossInspire", 80},
            {"EnumStaticTable_BossAttribute", 81},
            {"EnumStaticTable_EquipSet", 82},
            {"EnumStaticTable_KeyBoxMatch", 83},
            {"EnumStaticTable_Shop", 84},
            {"EnumStaticTable_NpcGuard", 85},
            {"EnumStaticTable_AdvancedUplev", 86},
            {"EnumStaticTable_PKpre", 87},
            {"EnumStaticTable_WeeksPack", 91},
            {"EnumStaticTable_Max", 92}}));
    // The row with "TableShop" and 18, for example, becomes a class entry with 18 functions, no
    // function names, no variables and the base TableBasic.
    for (const RecordClass& record : kRecordClasses) {
        e.push_back(cls(record.name, record.getters));
        // Set at once on the entry just added, because the record names aren't in kScriptBases;
        // the last pass finds nothing for them and leaves this value alone.
        e.back().base = "TableBasic";
    }
    e.push_back(cls("StaticTable",
        {"getArrTable", "getDictTable", "getTableBasic", "getNextTableBasic", "getRecordLowerBound", "getSingleton",
            "purgeSingleton", "getTableKeyCount", "getTabelKey", "getTabelKeyS", "castTableToPayMoney",
            "castTableToRobGoods", "castTableToFate"},
        0));
    e.push_back(cls("BattleMessageProcessor",
        {"getBattleScene", "getReport", "setReport", "lookReport", "guideReport", "setCheckpoint", "finishDialogue",
            "getPlotID", "getSingleton", "getResult"},
        0));
    // A kind of its own, with the name only. The constants are not attached to the entry but come
    // from soundIdFigures(), so the constants field keeps its default here.
    e.push_back(named(ExpectedEntry::SoundIds, "EnumSound"));
    e.push_back(cls("AudioMgr",
        {"getSingleton", "getEffectSet", "getMusicSet", "setEffectSet", "setMusicSet", "playEffect", "stopEffect",
            "pauseEffect", "resumeEffect", "playBackgroundMusic", "stopBackgroundMusic", "pauseBackgroundMusic",
            "resumeBackgroundMusic", "isBackgroundMusicPlaying", "setEffectsVolume", "setBackgroundMusicVolume",
            "pauseAllEffects", "resumeAllEffects", "stopAllEffects"},
        0));
    e.push_back(cls("TQVerbatimDisplayNode",
        {"newVerbatimDisplay", "setVerbatimText", "startVerbatim", "stopVerbatim", "luaDialogueEnd"},
        0));
    e.push_back(constants("SlideTouchPhase", {{"TouchesBegan", 0}, {"TouchesMoved", 1}, {"TouchesEnded", 2}}));
    e.push_back(cls("TQSlideNode", 5));
    // setFlipX is also in the list of the base TQImage; here it is this class's own registration
    // and counts again.
    e.push_back(cls("BattleFigher",
        {"create", "init", "setGroupId", "setFlipX", "setStar", "runStand", "runActions", "setSAttack",
            "luaSetSelectorOnShowEnd"},
        0));
    e.push_back(cls("TQScrollTip", 9));
    e.push_back(cls("TQParticleNode", 2));
    // The values have gaps: 0 to 8, then 11, then 20 to 23. The position in the list is thus not
    // the value: BattleModeOther is the tenth constant and has the value 11.
    e.push_back(constants("BattleMode", {{"BattleModeNormal", 0}, {"BattlePk", 1}, {"BattleModeTopic", 2}, {"BattleModeTower", 3},
        {"BattleModeCompare", 4}, {"BattleModeRob", 5}, {"BattleModeMaze", 6}, {"BattleModeFamilyCopy", 7},
        {"BattleModeFamilyWar", 8}, {"BattleModeOther", 11}, {"BattleModeReport", 20}, {"BattleModeGuide", 21},
        {"BattleModeResult", 22}, {"BattleModeView", 23}}));
    e.push_back(cls("BattleScene",
        {"getMode", "getSkip", "setSkip", "getLCombat", "getRCombat", "getLGuardLv", "getRGuardLv", "getLeftSex",
            "getRightSex"},
        0));
    e.push_back(constants("TimeType", {{"TimeType_S", 0}, {"TimeType_M_S", 1}, {"TimeType_H_M_S", 2}, {"TimeType_D_H_M_S", 3}}));
    // As in the earlier list of pairs, the first element sets the type for the rest. The seven
    // classes share a loop because they follow one another in the order and are known by counts
    // alone. EffectFactory has no functions, and the base of TQCallFuncN, NodeCallbackAction, is a
    // further type name.
    for (auto [name, count] : {std::pair{"TQTimeNode", 6}, {"TQSecTimer", 7}, {"TQCallFuncN", 1}, {"TQDiffSpeedMap", 11},
             {"EffectFactory", 0}, {"TQScissorNode", 1}, {"TQImageBatchNode", 1}})
        e.push_back(cls(name, count));
    e.push_back(cls("FilterWord", {"Init", "HasFilterWord", "ToLower", "RomoveSpace", "getSingleton"}, 0));
    e.push_back(cls("TQVideoNode", 8));
    // Its base keeps the qualifier EngineKinds::, and both spellings are listed as further type
    // names. Shortening it would turn the expected base into that of the other classes.
    e.push_back(cls("CHttpClient", {"get"}, 0));
    e.push_back(cls("AFKNode", {"create", "init", "setTime"}, 0));
    // Taken by reference, so that the base lands in the entry inside the vector and not in a copy.
    for (ExpectedEntry& entry : e) {
        // A name that isn't in the map leaves the entry untouched, as happens with the records.
        // The kind is checked as well, so a constant family or function that shared a class name
        // would get no base. An empty string in the map is still a found row: TQSlider gets an
        // empty base from it.
        auto base = kScriptBases.find(entry.name);
        if (entry.kind == ExpectedEntry::Class && base != kScriptBases.end())
            entry.base = base->second;
    }
    return e;
}
} // namespace

const std::vector<ExpectedEntry>& scriptInterfaceFigures()
{
    // Built on the first call and kept to the end of the program, so the reference stays valid and
    // later calls return the same vector. The build reads kScriptBases, a map filled during static
    // initialisation, so the first call must not come from the initialiser of a global in another
    // source file, where the map may not exist yet.
    static const std::vector<ExpectedEntry> figures = build();
    return figures;
}

// The values behind the EnumSound entry, in the same name and number form as a constant family.
// The numbers don't follow the position: the first five start at 10001 and the next ones at 601,
// so each is written out.
const std::vector<ExpectedConstant>& soundIdFigures()
{
    static const std::vector<ExpectedConstant> ids = {
        {"EM_Login_Bg", 10001}, {"EM_MainSence_Bg", 10002}, {"EM_Copy_Bg", 10003}, {"EM_Battle_Bg", 10004},
        {"EM_PetChurch_bg", 10005}, {"EM_PopCtrl_effect", 601}, {"EM_RepalceBg_effect", 602},
        {"EM_button_click_effect", 603}, {"EM_woman_walk_effect", 604}, {"EM_man_walk_effect", 605},
        {"EM_UseItem_Sure_effect", 606}, {"EM_UseItem_Faile_effect", 607}, {"EM_UserUpLevel_effect", 607},
        {"EM_PetUpLevel_effect", 609}, {"EM_PetUpStar_effect", 610}, {"EM_BattleWin_effect", 611},
        {"EM_BattleLost_effect", 612}, {"EM_Meet_effect", 613}, {"EM_AlchemyClick_effect", 614},
        {"EM_GetItem_effect", 615}, {"EM_BuyPet_effect", 616}};
    return ids;
}

// Types without an entry of their own. Every base in kScriptBases that isn't itself an entry is
// here: EngineObject, Layer, Scene, TQDevice, TQSceneElement, NodeCallbackAction and
// EngineKinds::EngineObject. Giving a class a new base from outside the entries means adding its
// name here as well.
const std::vector<std::string>& furtherTypeNameFigures()
{
    // Qualifiers and element types are part of the name, so the three ObjectArray kinds are three
    // names, and Rect stands beside EngineKinds::Rect.
    static const std::vector<std::string> names = {"EngineObject", "Layer", "Scene", "Point", "Size", "Rect", "Color4B",
        "EngineKinds::EngineObject", "EngineKinds::Rect", "EngineKinds::Color4B", "FrameTime", "EngineArray",
        "ObjectArray<EngineObject>", "ObjectArray<TQNode>", "ObjectArray<TQWindowController>", "NodeCallbackAction",
        "NodeCallbackSelector", "CopyZone", "LUA_FUNCTION", "vector<int>", "TQString", "TQDataTransStream",
        "TQDataTransThread", "TQDevice", "TQSceneElement", "TQAnimation"};
    return names;
}
