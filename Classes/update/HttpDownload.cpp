// One download's transfer through libcurl's easy interface, and the state it shares with the client.
#include "HttpDownload.h"

#include "EngineLog.h"
#include "TQSideFile.h"

#include <curl/curl.h>

#include <algorithm>
#include <strings.h>

std::mutex HttpDownload::s_statusMutex;
std::mutex HttpDownload::s_progressMutex;

namespace {
// libcurl's write callback: one chunk of the body.
size_t OnWriteData_GetFile(char* data, size_t size, size_t count, void* download)
{
    return download ? static_cast<HttpDownload*>(download)->onHttpGeting(data, size, count) : 0;
}

// libcurl's progress callback; it never aborts the transfer.
int progress_callback(void* download, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    if (download && downloadTotal > 0)
        static_cast<HttpDownload*>(download)->onHttpPress(downloadTotal, downloaded);
    return 0;
}

// Redirects stay on https when the request began there; a url whose scheme cannot be read is taken as https,
// the stricter side (its transfer fails anyway).
bool beginsWithHttps(const std::string& url)
{
    CURLU* parsed = curl_url();
    char* scheme = nullptr;
    bool http = parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) == CURLUE_OK &&
                curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && strcasecmp(scheme, "http") == 0;
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return !http;
}
} // namespace

HttpDownload::HttpDownload(const Request& request, const HttpSettings& settings)
    : m_request(request), m_settings(settings)
{
}

void HttpDownload::run()
{
    queueStatus(kStarted);
    CURL* handle = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK ? curl_easy_init() : nullptr;
    const bool done = handle && transfer(handle);
    if (!done)
        m_file.abandon();
    finish(done);
    // The cookie jar, when one is set, is written here.
    if (handle)
        curl_easy_cleanup(handle);
    m_handle = nullptr;
}

bool HttpDownload::transfer(void* curl)
{
    CURL* handle = static_cast<CURL*>(curl);
    m_handle = handle;
    const char* redirectProtocols = beginsWithHttps(m_request.url) ? "https" : "http,https";
    const bool optionsSet =
        curl_easy_setopt(handle, CURLOPT_URL, m_request.url.c_str()) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnWriteData_GetFile) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress_callback) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
        // Only http and https, never a redirect from https to http, a bounded chain and no endless wait.
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, m_settings.maxRedirects) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_settings.connectTimeoutMs) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, m_settings.lowSpeedBytes) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_settings.lowSpeedSeconds) == CURLE_OK;
    if (!optionsSet) {
        EngineLog::log("CHttpClient: the download could not be set up");
        return false;
    }
    // Fewer, larger chunks: fewer writes of the side file.
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kChunkBytes);
    if (!m_request.cookieFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, m_request.cookieFile.c_str());
        curl_easy_setopt(handle, CURLOPT_COOKIEJAR, m_request.cookieFile.c_str());
    }
    // The server's certificate and name are verified in every case (libcurl's defaults); only the store changes.
    const std::string& trustStore = m_request.caFile.empty() ? m_settings.caBundle : m_request.caFile;
    if (!trustStore.empty()) {
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_CAINFO, trustStore.c_str());
    }
    if (!m_request.certFile.empty() && !m_request.keyPassword.empty()) {
        // The private key is in the certificate's file.
        curl_easy_setopt(handle, CURLOPT_SSLCERT, m_request.certFile.c_str());
        curl_easy_setopt(handle, CURLOPT_KEYPASSWD, m_request.keyPassword.c_str());
        curl_easy_setopt(handle, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(handle, CURLOPT_SSLKEY, m_request.certFile.c_str());
        curl_easy_setopt(handle, CURLOPT_KEYPASSWD, m_request.keyPassword.c_str());
        curl_easy_setopt(handle, CURLOPT_SSLKEYTYPE, "PEM");
    }
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        EngineLog::log("CHttpClient: the download failed: %s", curl_easy_strerror(result));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(s_progressMutex);
        m_total = 0;
        curl_off_t length = -1;
        if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            return false;
        // An answer without a declared length reports none (-1): its total stays 0.
        m_total = length > 0 ? static_cast<double>(length) : 0;
    }
    long response = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response) != CURLE_OK)
        return false;
    if (response != 200) {
        EngineLog::log("CHttpClient: the server answered %ld", response);
        return false;
    }
    // An answer 200 with an empty body brought no chunk to open the side file.
    if (!m_file.isOpen() && !openSideFile())
        return false;
    return m_file.commit();
}

void HttpDownload::queueStatus(int status)
{
    std::lock_guard<std::mutex> lock(s_statusMutex);
    m_statuses.push_back(status);
}

void HttpDownload::finish(bool done)
{
    std::lock_guard<std::mutex> lock(s_statusMutex);
    m_statuses.clear();
    m_statuses.push_back(done ? kDone : kFailed);
}

bool HttpDownload::takeStatus(int& status)
{
    std::lock_guard<std::mutex> lock(s_statusMutex);
    if (m_statuses.empty())
        return false;
    status = m_statuses.front();
    m_statuses.pop_front();
    return true;
}

void HttpDownload::readProgress(double& total, uint64_t& now) const
{
    std::lock_guard<std::mutex> lock(s_progressMutex);
    total = m_total;
    now = m_now;
}

int64_t HttpDownload::takeByteCounts()
{
    std::lock_guard<std::mutex> lock(s_progressMutex);
    int64_t sum = 0;
    for (int64_t count : m_byteCounts)
        sum += count;
    m_byteCounts.clear();
    return sum;
}

size_t HttpDownload::onHttpGeting(const char* data, size_t size, size_t count)
{
    const size_t bytes = size * count;
    queueStatus(kChunk);
    // Only the body of an answer 200 reaches the side file; libcurl passes on no body of a redirect it follows,
    // so the first chunk tells the answer.
    if (!m_answerSeen) {
        m_answerSeen = true;
        long response = 0;
        if (curl_easy_getinfo(static_cast<CURL*>(m_handle), CURLINFO_RESPONSE_CODE, &response) == CURLE_OK &&
            response == 200 && !openSideFile())
            return 0;
    }
    // A write that fails ends the transfer at once.
    if (m_file.isOpen() && !m_file.append(reinterpret_cast<const unsigned char*>(data), bytes))
        return 0;
    return bytes;
}

bool HttpDownload::openSideFile()
{
    return m_file.open(m_request.destination, m_request.destination + ".part");
}

void HttpDownload::onHttpPress(int64_t total, int64_t now)
{
    std::lock_guard<std::mutex> lock(s_progressMutex);
    const int64_t growth = now - static_cast<int64_t>(m_now);
    m_total = static_cast<double>(total);
    m_now = static_cast<uint64_t>(std::max<int64_t>(now, 0));
    // Only the sum is ever read; reports without growth (libcurl reports while it waits too) add nothing.
    if (growth != 0)
        m_byteCounts.push_back(growth);
}
