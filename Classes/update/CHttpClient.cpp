// The download client's start, poll and stop on the main thread, and the blocking GET.
#include "CHttpClient.h"

#include "CurlRequests.h"
#include "EngineLog.h"
#include "SaturatingCast.h"
#include "Scheduler.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <system_error>
#include <thread>

// Runs one download at a time on a detached worker thread and reports it to a delegate on the main
// thread. GetFile stores the request, and threadInit gives the worker a shared HttpDownload and
// schedules processOfGet, which takes at most one status per frame and turns it into delegate
// calls. A final status goes through threadStop first, so the delegate can start the next download
// from inside its callback. The worker receives only the HttpDownload, not the client, so the
// client may stop or be destroyed while it runs. The blocking GET needs no client object.
CHttpClient* CHttpClient::_singleton = nullptr;
std::atomic<bool> CHttpClient::isInit{false};

struct CHttpClient::InstancePolicy {
    static CHttpClient* create() { return new CHttpClient(); }
    static void destroy(CHttpClient* client)
    {
        // Release alone may not destroy the client if something else still holds a reference, so
        // the poll is stopped explicitly.
        client->threadStop();
        client->release();
    }
};

void Init()
{
    // Serialises first use from several threads, as downloads and blocking requests both come
    // here. A failed initialisation leaves isInit false, so the next call tries again.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (!CHttpClient::isInit && curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK)
        CHttpClient::isInit = true;
}

CHttpClient* CHttpClient::getSingleton() { return Singleton::get(); }

void CHttpClient::purgeSingleton() { Singleton::purge(); }

CHttpClient::CHttpClient() { Init(); }

CHttpClient::~CHttpClient()
{
    threadStop();
    Singleton::forget(this);
}

void CHttpClient::GetFile(const char* url, const char* destination, const char* cookieFile, const char* caFile,
                          const char* certFile, const char* keyPassword)
{
    if (!url || !destination || !cookieFile || !caFile || !certFile || !keyPassword || m_running)
        return;
    m_request = {url, destination, cookieFile, caFile, certFile, keyPassword};
    threadInit();
}

void CHttpClient::threadInit()
{
    if (m_running)
        return;
    // Each download starts from zero: its own totals, byte counts and gathered time.
    m_download = std::make_shared<HttpDownload>(m_request, HttpSettings::shared());
    m_elapsed = 0;
    try {
        std::thread(thread_main, m_download).detach();
    } catch (const std::system_error& error) {
        EngineLog::log("CHttpClient: no thread for the download: %s", error.what());
        // A thread that cannot start becomes a failed download. The poll is still scheduled below,
        // so the delegate hears of it from a later frame and not from within GetFile.
        m_download->finish(false);
    }
    m_running = true;
    EngineLog::write("treadinit");
    const ScheduleSelector poll = scheduleSelector(&CHttpClient::processOfGet);
    Scheduler* scheduler = Scheduler::sharedScheduler();
    scheduler->unscheduleSelector(poll, this);
    scheduler->scheduleSelector(poll, this, 0, false);
}

void CHttpClient::thread_main(std::shared_ptr<HttpDownload> download) { download->run(); }

void CHttpClient::threadStop()
{
    if (!m_running)
        return;
    m_running = false;
    const ScheduleSelector poll = scheduleSelector(&CHttpClient::processOfGet);
    // Also reached from a scheduler that is freeing its targets, which has let go of this one already.
    Scheduler* scheduler = Scheduler::sharedScheduler();
    if (scheduler->isScheduled(poll, this))
        scheduler->unscheduleSelector(poll, this);
}

void CHttpClient::processOfGet(float dt)
{
    m_elapsed += dt;
    // Held through the delegate calls: a delegate that starts the next download still reads this url.
    const std::shared_ptr<HttpDownload> download = m_download;
    int status = 0;
    if (!download || !download->takeStatus(status))
        return;
    double total = 0;
    uint64_t now = 0;
    download->readProgress(total, now);
    const char* url = download->request().url.c_str();
    switch (status) {
    case HttpDownload::kFailed:
        threadStop();
        if (m_delegate)
            m_delegate->onHttpGetError(url);
        break;
    case HttpDownload::kDone:
        threadStop();
        if (m_delegate)
            m_delegate->onHttpGetCompleted(url);
        break;
    case HttpDownload::kChunk:
        if (m_delegate)
            m_delegate->onHttpGetting(url, saturatingCast<int>(total),
                                      static_cast<int>(std::min<uint64_t>(now, INT_MAX)));
        // The rate is the average since the last report: 300000 bytes in 1.5 seconds give 200000.
        // Frames without a status add to the time too, and the threshold keeps the divisor above
        // zero.
        if (m_elapsed > 1.0f) {
            const int64_t bytes = download->takeByteCounts();
            if (m_delegate)
                m_delegate->onHttpSpeed(url, saturatingCast<int>(static_cast<float>(bytes) / m_elapsed));
            m_elapsed = 0;
        }
        break;
    default:
        break;
    }
}

std::string CHttpClient::get(const char* url)
{
    Init();
    std::string answer;
    // A std::string must not be built from a null pointer, so null becomes an empty url and ends
    // as an ordinary libcurl error.
    const int result = curl_get_req(url ? url : "", answer);
    if (result != CURLE_OK) {
        std::cerr << "curl_easy_perform() failed: " << curl_easy_strerror(static_cast<CURLcode>(result)) << std::endl;
    } else if (QEL_DEBUG_TRACE) {
        // The answer may carry a token or a cookie: echoed in builds with the debug traces only.
        std::cout << answer << std::endl;
    }
    return answer;
}
