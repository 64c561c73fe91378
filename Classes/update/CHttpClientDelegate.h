// What a user of the download client hears of its download, always on the main thread.
#pragma once

// Every call gets the url of the current download; it stays valid for the whole call.
class CHttpClientDelegate {
public:
    // The download failed; the destination is as it was.
    virtual void onHttpGetError(const char* url) = 0;
    // One received chunk was handled: total is the announced length (0 until one is known), now the bytes
    // received so far.
    virtual void onHttpGetting(const char* url, int total, int now) = 0;
    // The transfer rate since the last report.
    virtual void onHttpSpeed(const char* url, int bytesPerSecond) = 0;
    // The whole body is in the destination.
    virtual void onHttpGetCompleted(const char* url) = 0;
};
