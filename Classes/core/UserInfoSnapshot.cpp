// The published copies behind one mutex.
#include "UserInfoSnapshot.h"

#include <mutex>

namespace {
struct Published {
    std::mutex mutex;
    UserInfoSnapshot::Facts facts;
};

Published& published()
{
    static Published* p = new Published(); // never destroyed: an Android thread may read during exit
    return *p;
}

// Runs the use of the published facts under their mutex.
template <class Use>
void withFacts(Use use)
{
    Published& p = published();
    std::lock_guard<std::mutex> lock(p.mutex);
    use(p.facts);
}
} // namespace

void UserInfoSnapshot::publish(const _userInfo_& record, const std::string& storePath)
{
    withFacts([&](Facts& facts) {
        facts.record = record;
        facts.storePath = storePath;
    });
}

void UserInfoSnapshot::publishGmUrl(const std::string& gmUrl)
{
    withFacts([&](Facts& facts) { facts.gmUrl = gmUrl; });
}

void UserInfoSnapshot::publishChannel(const std::string& channel)
{
    withFacts([&](Facts& facts) { facts.channel = channel; });
}

_userInfo_ UserInfoSnapshot::read()
{
    _userInfo_ record;
    withFacts([&](const Facts& facts) { record = facts.record; });
    return record;
}

std::string UserInfoSnapshot::gmUrl()
{
    std::string gmUrl;
    withFacts([&](const Facts& facts) { gmUrl = facts.gmUrl; });
    return gmUrl;
}

UserInfoSnapshot::Facts UserInfoSnapshot::facts()
{
    Facts copy;
    withFacts([&](const Facts& facts) { copy = facts; });
    return copy;
}
