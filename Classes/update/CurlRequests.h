// Blocking HTTP requests on the calling thread: a GET and a POST that gather the whole answer, header lines
// first, within a 3 s time-out.
#pragma once

#include <cstddef>
#include <string>

// Each answers libcurl's result code, 0 on success (an answer with an error status is one too); the answer
// holds what arrived, header lines as received and then the body. A handle that cannot be made answers
// libcurl's code for a failed initialisation. Redirects are not followed.
int curl_get_req(const std::string& url, std::string& answer);
// The post data is sent up to its first NUL byte.
int curl_post_req(const std::string& url, const std::string& postData, std::string& answer);

// libcurl's write callback of both: appends the chunk to the answer.
size_t req_reply(char* data, size_t size, size_t count, void* answer);
