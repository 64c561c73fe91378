// The HTTP download client: one file at a time into a destination, on a worker thread, reported to a delegate
// from a per-frame poll on the main thread; and the blocking GET that the scripts call.
#pragma once

#include "CHttpClientDelegate.h"
#include "EngineObject.h"
#include "HttpDownload.h"
#include "SharedInstance.h"

#include <atomic>
#include <memory>
#include <string>

class CHttpClient : public EngineObject {
public:
    // The process-wide client: the first user that finds it null creates it (getSingleton does).
    static CHttpClient* _singleton;
    static CHttpClient* getSingleton();
    // Stops the poll of a running download and releases the client; the worker runs on to its end, telling
    // no one.
    static void purgeSingleton();
    // libcurl's global initialisation is done; shared by the downloads and the blocking requests.
    static std::atomic<bool> isInit;

    CHttpClient();
    ~CHttpClient() override;

    // Main thread: starts a download of the url into the destination, or does nothing when a text is null or
    // a download runs. Empty texts for the cookie file, CA file, certificate file and key password set none
    // of them; a CA file replaces the trust store, a certificate file holds its key too.
    // Virtual so that a test can stand in for the network.
    virtual void GetFile(const char* url, const char* destination, const char* cookieFile, const char* caFile,
                         const char* certFile, const char* keyPassword);
    // The per-frame poll, scheduled while a download runs: at most one status a frame reaches the delegate.
    void processOfGet(float dt);
    // The start step: a worker for the stored request, the poll scheduled; nothing while a download runs.
    void threadInit();
    // The stop step: the client is idle again and the poll unscheduled; the worker is left to end alone.
    void threadStop();

    // A blocking GET: the answer's header lines and body, or what arrived before a failure, which is written
    // to the standard error stream.
    static std::string get(const char* url);

    // Not owned; the user sets it before GetFile. Null: no calls.
    CHttpClientDelegate* m_delegate = nullptr;

private:
    struct InstancePolicy;
    using Singleton = SharedInstance<CHttpClient, InstancePolicy, &_singleton>;

    static void thread_main(std::shared_ptr<HttpDownload> download);

    HttpDownload::Request m_request;
    std::shared_ptr<HttpDownload> m_download;
    float m_elapsed = 0;
    bool m_running = false;
};

// libcurl's global initialisation with all features, once.
void Init();
