// The process-wide settings of HTTP transfers: time-outs, the redirect limit and the trust store.
#pragma once

#include <string>

struct HttpSettings {
    // A connection not made within this time fails.
    long connectTimeoutMs = 15000;
    // A transfer that moves fewer than lowSpeedBytes a second for lowSpeedSeconds ends, so a server that
    // accepts and stalls cannot hold a download for ever.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 60;
    long maxRedirects = 10;
    // The certificates that verify servers when a download names no CA file of its own; empty: the system's.
    std::string caBundle;

    // The settings of the transfers still to start; written on the main thread (the host, tests). A download
    // takes its copy when it starts.
    static HttpSettings& shared();
};
