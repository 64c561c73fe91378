// The child program of the download's kill test: downloads one url into a destination while running frames,
// and passes the kill point "receiving" when its delegate hears the first received chunk.
//
//   download_child URL DESTINATION
//
// Exits 0 when the download completed, 1 on its error, 2 for bad arguments or when it did not end in time.
#include "CHttpClient.h"
#include "HeadlessDirector.h"
#include "KillPoint.h"
#include "WaitUntil.h"

namespace {
class KillingDelegate : public CHttpClientDelegate {
public:
    int ended = -1;

    void onHttpGetError(const char*) override { ended = 1; }
    void onHttpGetting(const char*, int, int) override { KillPoint::reached("receiving"); }
    void onHttpSpeed(const char*, int) override {}
    void onHttpGetCompleted(const char*) override { ended = 0; }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    HeadlessDirector headless;
    headless.runScene();
    KillingDelegate delegate;
    CHttpClient* client = CHttpClient::getSingleton();
    client->m_delegate = &delegate;
    client->GetFile(argv[1], argv[2], "", "", "", "");
    const bool ended = waitUntil([&] {
        headless.step();
        return delegate.ended >= 0;
    });
    CHttpClient::purgeSingleton();
    return ended ? delegate.ended : 2;
}
