// The one battle processor: links the battle to the server and to stored battles, and keeps their state.
#pragma once

#include "EngineObject.h"
#include "SharedInstance.h"

#include <cstddef>
#include <functional>
#include <string>

class BattleScene;
class TQDataTransStream;
struct __MSG_BATTLE__;

class BattleMessageProcessor : public EngineObject {
public:
    static BattleMessageProcessor* _singleton;
    // The processor, created on first use.
    static BattleMessageProcessor* getSingleton() { return Singleton::get(); }
    // Frees the processor; the next getSingleton makes a new one.
    static void purgeSingleton();

    BattleMessageProcessor();
    ~BattleMessageProcessor() override;
    BattleMessageProcessor(const BattleMessageProcessor&) = delete;
    BattleMessageProcessor& operator=(const BattleMessageProcessor&) = delete;

    // The running battle scene (not owned: the scene graph owns it), null outside a battle.
    virtual BattleScene* getBattleScene() const { return m_battleScene; }
    // Null also ends what belongs to the battle: the plot id becomes 0 and the result is freed.
    virtual void setBattleScene(BattleScene* scene);
    // Forgets the scene alone, keeping the plot id and the result the scripts read as the battle ends.
    void forgetBattleScene() { m_battleScene = nullptr; }
    // The checkpoint the scripts set; it picks the battle's background map.
    virtual int getCheckpoint() const { return m_checkpoint; }
    virtual void setCheckpoint(int checkpoint) { m_checkpoint = checkpoint; }
    // The name of the report or tutorial file last asked for.
    virtual const std::string& getReport() const { return m_report; }
    virtual void setReport(const std::string& report) { m_report = report; }
    // The plot dialogue id of the current join or death act.
    virtual int getPlotID() const { return m_plotID; }
    virtual void setPlotID(int plotID) { m_plotID = plotID; }
    // The copy of the last replayed file's result message, or null.
    virtual TQDataTransStream* getResult() const { return m_result; }
    // Takes over the reference it is given and frees the result it replaces (the same result again is
    // kept as it is).
    virtual void setResult(TQDataTransStream* result);
    // The speed step: 0 normal, 1 and 2 faster.
    virtual int getMultiple() const { return m_multiple; }
    virtual void setMultiple(int multiple) { m_multiple = multiple; }

    // The factor the engine's scheduler runs by during a battle, from the global_config table: the
    // content of key 8005 at the normal step or without a scene, else the third of the three pieces
    // "level_vip_factor" of key 10114 + step. 1.0 whenever the record, its text or a usable factor (a
    // finite number above 0) is missing.
    float getSpeed() const;

    // 6001: a zero status begins a battle with the record that follows; any other status is ignored.
    void processMessageBattle(EngineObject* message);
    // 6002: the fighters of the running battle; ignored unread without a scene.
    void processMessageFht(EngineObject* message);
    // 6004: the acts of the running battle, numbered on from the begin message; ignored unread without a
    // scene.
    void processMessageAct(EngineObject* message);
    // 6019: a piece (sub-code 3) or the end (sub-code 4) of the report download asked for by lookReport.
    // Nothing happens while no download is pending, so no unasked message writes or plays a report.
    void processMessageReport(EngineObject* message);
    // Closes the busy overlay, makes the scene when there is none (and shows it), hands it the record
    // and tells the scripts ("onBeginBattle").
    void processActionBeginBattle(const __MSG_BATTLE__& battle);

    // Replays the stored report "report/<name>"; when it cannot be played, asks the server for it
    // (request) or says so ("str3056"). A name that is not a plain file name is never played nor asked for.
    void lookReport(const char* name, bool request);
    // Replays the tutorial battle "common/guide/<name>" in the mode; "onGuideReportEnd" when it cannot.
    void guideReport(const char* name, unsigned char mode);
    // Dispatches every record of the resolved file through the handlers; 6005 becomes the result. A record
    // whose length is below 2 or runs past the end stops the replay: true when records before it were
    // dispatched (the replay has begun), false when it is the first. False for a missing, empty or
    // over-large file.
    bool playReport(const char* path);

    // How the report request goes to the server; the main connection unless set (tests record it).
    using Sender = std::function<void(TQDataTransStream*)>;
    void setSender(Sender sender) { m_sender = std::move(sender); }

    // A report file (and a download) larger than this is never played.
    static constexpr std::size_t kMaxReportSize = 4u * 1024 * 1024;

    // The scripts closed a plot dialogue: the opening's (plot id 0) moves the scene to its opening effect, a
    // join's or a death's ends the act that asked for it. Nothing without a scene.
    void finishDialogue();

private:
    using Singleton = SharedInstance<BattleMessageProcessor, SharedObjectPolicy<BattleMessageProcessor>, &_singleton>;

    BattleScene* m_battleScene = nullptr;
    int m_checkpoint = 0;
    std::string m_report;
    int m_plotID = 0;
    TQDataTransStream* m_result = nullptr;
    int m_multiple = 0;
    // The sequence number given to the last act; a begin message sets it back to 0.
    int m_actCounter = 0;
    // The report name whose download runs, empty when none, and the bytes its part file holds.
    std::string m_pendingReport;
    std::size_t m_pendingSize = 0;
    Sender m_sender;

    // Ends the pending download, deleting its part file.
    void dropPendingDownload();
    // The download piece appended to the part file; a failed write or one past the cap ends the download.
    void appendDownload(const unsigned char* bytes, unsigned short count);
    void finishDownload();
};
