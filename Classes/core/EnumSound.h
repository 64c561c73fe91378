// The numbered sounds the scripts name: background music from 10001, effects from 601.
#pragma once

// Two effects share 607 and none has 608; the names are the game's own.
enum EnumSound : int {
    EM_Login_Bg = 10001,
    EM_MainSence_Bg = 10002,
    EM_Copy_Bg = 10003,
    EM_Battle_Bg = 10004,
    EM_PetChurch_bg = 10005,
    EM_PopCtrl_effect = 601,
    EM_RepalceBg_effect = 602,
    EM_button_click_effect = 603,
    EM_woman_walk_effect = 604,
    EM_man_walk_effect = 605,
    EM_UseItem_Sure_effect = 606,
    EM_UseItem_Faile_effect = 607,
    EM_UserUpLevel_effect = 607,
    EM_PetUpLevel_effect = 609,
    EM_PetUpStar_effect = 610,
    EM_BattleWin_effect = 611,
    EM_BattleLost_effect = 612,
    EM_Meet_effect = 613,
    EM_AlchemyClick_effect = 614,
    EM_GetItem_effect = 615,
    EM_BuyPet_effect = 616,
};
