// The blocking GET and POST through libcurl's easy interface.
#include "CurlRequests.h"

#include "HttpSettings.h"

#include <curl/curl.h>

namespace {
// The settings both requests share, from the trace on; then the request runs and the handle goes.
int performRequest(CURL* handle, std::string& answer)
{
    const CURLcode restricted = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    if (restricted != CURLE_OK) {
        curl_easy_cleanup(handle);
        return restricted;
    }
    // The trace shows the whole request, cookies and tokens too: only in builds with the debug traces.
    if (QEL_DEBUG_TRACE)
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, req_reply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HEADER, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 3L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 3L);
    const std::string& trustStore = HttpSettings::shared().caBundle;
    if (!trustStore.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, trustStore.c_str());
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return result;
}
} // namespace

int curl_get_req(const std::string& url, std::string& answer)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return CURLE_FAILED_INIT;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    return performRequest(handle, answer);
}

int curl_post_req(const std::string& url, const std::string& postData, std::string& answer)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return CURLE_FAILED_INIT;
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, postData.c_str());
    return performRequest(handle, answer);
}

size_t req_reply(char* data, size_t size, size_t count, void* answer)
{
    const size_t bytes = size * count;
    static_cast<std::string*>(answer)->append(data, bytes);
    return bytes;
}
