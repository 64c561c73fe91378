// The published copy of the player's record behind one mutex.
#include "UserInfoSnapshot.h"

#include <mutex>

namespace {
struct Published {
    std::mutex mutex;
    _userInfo_ record;
};

Published& published()
{
    static Published* p = new Published(); // never destroyed: an Android thread may read during exit
    return *p;
}
} // namespace

void UserInfoSnapshot::publish(const _userInfo_& record)
{
    Published& p = published();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.record = record;
}

_userInfo_ UserInfoSnapshot::read()
{
    Published& p = published();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.record;
}
