// The player's user-info record: filled by the scripts after login, read by native code.
#pragma once

#include <string>

// Every int is 0 and every text empty until the scripts fill the record; copies go member by member.
struct _userInfo_ {
    int idAccount = 0;
    std::string userName;
    int serverId = 0;
    std::string serverName;
    std::string serverTitle;
    int level = 0;
    int vip_level = 0;
    std::string gameIp;
    int gamePort = 0;
    int point_money = 0;
    int create_time = 0;
    std::string family;
    int power = 0;
    int sex = 0;
    int family_id = 0;
    int family_pos = 0;
    int history_pay = 0;
};
