// Stand-ins for the network and the extractor of the update road: they record what they are asked and report
// nothing, so a test tells the processor by hand what the download or the unpack did.
#pragma once

#include "CHttpClient.h"
#include "TQZip.h"
#include "UpdateProcessor.h"

#include <string>
#include <vector>

// Installed as the process's download client for its life; the purge of the client frees it.
class RecordingHttpClient : public CHttpClient {
public:
    struct Request {
        std::string url, destination, cookieFile, caFile, certFile, keyPassword;
    };

    // A new client in the shared slot (a client there before is purged first).
    static RecordingHttpClient* install()
    {
        CHttpClient::purgeSingleton();
        auto* client = new RecordingHttpClient();
        CHttpClient::_singleton = client;
        return client;
    }

    void GetFile(const char* url, const char* destination, const char* cookieFile, const char* caFile,
                 const char* certFile, const char* keyPassword) override
    {
        requests.push_back({url, destination, cookieFile, caFile, certFile, keyPassword});
    }

    std::vector<std::string> urls() const
    {
        std::vector<std::string> all;
        for (const Request& request : requests)
            all.push_back(request.url);
        return all;
    }

    std::vector<Request> requests;
};

class RecordingExtractor : public TQEngine::TQZip {
public:
    ~RecordingExtractor() override
    {
        if (s_last == this)
            s_last = nullptr;
    }

    bool uncompressFile(const char* archivePath, const char* destination) override
    {
        calls.push_back(std::string("file ") + archivePath + " " + destination);
        return true;
    }
    bool uncompressObbResources() override
    {
        calls.push_back("obb");
        return obbPresent;
    }
    void uncompressApkResources() override { calls.push_back("apk"); }

    // The extractor the processor made last; null once it is gone.
    static RecordingExtractor* last() { return s_last; }

    std::vector<std::string> calls;
    bool obbPresent = false;

private:
    static TQEngine::TQZip* make()
    {
        s_last = new RecordingExtractor();
        return s_last;
    }
    static inline RecordingExtractor* s_last = nullptr;

public:
    // The processors made while it lives get recording extractors.
    class Installed {
    public:
        Installed() { UpdateProcessor::setExtractorFactory(&RecordingExtractor::make); }
        ~Installed() { UpdateProcessor::setExtractorFactory(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };
};
