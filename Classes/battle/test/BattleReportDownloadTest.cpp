// The report download over real TCP: the request the server receives for a missing report, and the pieces and end
// it answers with, arriving through the main connection as the game gets them.
#include "BattleMessageFixture.h"
#include "BattleMessageProcessor.h"
#include "BattleSceneStage.h"
#include "QuickTimeLink.h"
#include "TQDataTransStream.h"
#include "TQMessageBox.h"
#include "TQMessageCenter.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A frame the server sends: the 16-bit length counting itself, then the message line's command and body.
std::vector<unsigned char> serverFrame(const std::string& line)
{
    const std::vector<unsigned char> contents = battleContents(line);
    const std::size_t length = contents.size() + 2;
    std::vector<unsigned char> frame = {static_cast<unsigned char>(length & 0xff), static_cast<unsigned char>(length >> 8)};
    frame.insert(frame.end(), contents.begin(), contents.end());
    return frame;
}

// A command no one else handles, sent after messages to show that they were handled.
constexpr unsigned short kMarker = 6099;
struct MarkerTarget : EngineObject {
    void onMessage(EngineObject*) { seen = true; }
    bool seen = false;
};

std::string hexOf(const std::vector<unsigned char>& bytes) { return LoopbackPeer::hex(bytes); }

std::vector<unsigned char> piece(const std::vector<unsigned char>& bytes)
{
    return serverFrame("6019 u16 3 data " + (bytes.empty() ? std::string() : hexOf(bytes)));
}

struct BattleReportDownloadTest : ::testing::Test {
    void SetUp() override
    {
        // The message box's panel and button.
        for (const char* picture : {"img/img402036.png", "img/img10905.png"})
            s.stage.roots.writePng(picture, 20, 20, [](int, int) { return 0x808080ffu; });
        ASSERT_TRUE(link.connect());
    }
    void TearDown() override
    {
        TQMessageBox::removeAllMessageBox();
        BattleMessageProcessor::purgeSingleton();
    }

    static BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }
    std::string reportDir() const { return s.stage.roots.storeDir() + "report/"; }
    // Sends the frames and steps frames until the condition holds, within a bound of wall time: the bytes come
    // from another process and another thread.
    bool arrive(const std::vector<std::vector<unsigned char>>& frames, const std::function<bool()>& condition)
    {
        std::vector<unsigned char> bytes;
        for (const auto& frame : frames)
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        return link.peer.send(bytes) && waitUntil([this, &condition] {
                   s.stage.director.step();
                   return condition();
               });
    }
    // Asks for the report and checks that the server receives 6019 [4][name].
    void request(const std::string& name)
    {
        processor()->lookReport(name.c_str(), true);
        const std::optional<std::string> frame = link.nextFrame();
        ASSERT_TRUE(frame.has_value()) << "the request reached the server";
        EXPECT_EQ(*frame, hexOf(serverFrame("6019 u16 4 str \"" + name + "\"")));
    }

    BattleSceneStage s;
    QuickTimeLink link;
};

// A 200-byte report: its result record, then a record of 190 bytes of a command the replay skips.
std::vector<unsigned char> twoHundredBytes()
{
    return battleReport("6005 u16 1 u32 77\nraw be00 0100 " + std::string(2 * 186, 'a') + "\n");
}
} // namespace

TEST_F(BattleReportDownloadTest, TwoPiecesAndTheEndStoreAndReplayTheAskedReport)
{
    processor();
    // Unasked: an end and a piece while nothing is pending change nothing. A marker message after them shows
    // they were handled.
    MarkerTarget marker;
    TQMessageCenter::shared()->registCommand(kMarker, &marker, &MarkerTarget::onMessage);
    const bool handled = arrive({serverFrame("6019 u16 4"), piece({1, 2, 3}), serverFrame(std::to_string(kMarker))},
                                [&marker] { return marker.seen; });
    TQMessageCenter::shared()->unregistCommandForTarget(&marker);
    ASSERT_TRUE(handled);
    EXPECT_TRUE(fs::is_empty(reportDir()));
    EXPECT_EQ(processor()->getResult(), nullptr);

    request("r1");
    const std::vector<unsigned char> report = twoHundredBytes();
    ASSERT_EQ(report.size(), 200u);
    const std::vector<unsigned char> first(report.begin(), report.begin() + 100);
    const std::vector<unsigned char> second(report.begin() + 100, report.end());
    ASSERT_TRUE(arrive({piece(first), piece(second), serverFrame("6019 u16 4")},
                       [] { return processor()->getResult() != nullptr; }))
        << "the downloaded report replayed";
    std::ifstream stored(reportDir() + "r1", std::ios::binary);
    EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(stored), {}), report);
    EXPECT_FALSE(fs::exists(reportDir() + "r1.part"));
    EXPECT_EQ(processor()->getResult()->getCommand(), 6005);
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
}

TEST_F(BattleReportDownloadTest, ANewRequestDropsThePendingPartAndAReportPastTheCapIsNotFound)
{
    // The not-found box opens over a running battle scene.
    BattleScene* scene = s.makeScene();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    request("a");
    ASSERT_TRUE(arrive({piece({1, 2})}, [this] { return fs::exists(reportDir() + "a.part"); })) << "the first piece";
    request("b");
    EXPECT_FALSE(fs::exists(reportDir() + "a.part")) << "the new request dropped the old part file";

    // Pieces of 60,000 bytes until the cap is passed.
    const std::vector<unsigned char> bytes(60000, 0xff);
    std::vector<std::vector<unsigned char>> frames(BattleMessageProcessor::kMaxReportSize / bytes.size() + 1, piece(bytes));
    frames.push_back(serverFrame("6019 u16 4"));
    ASSERT_TRUE(arrive(frames, [] { return !TQMessageBox::m_allMessgeBox.empty(); })) << "the not-found box";
    s.stage.director.step(3);
    EXPECT_FALSE(fs::exists(reportDir() + "b.part"));
    EXPECT_FALSE(fs::exists(reportDir() + "b"));
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u) << "str3056, and the end after it found nothing pending";
    EXPECT_EQ(processor()->getResult(), nullptr);
}
