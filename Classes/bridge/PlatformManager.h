// The library's door to the game's Android platform class, which fronts the store: the channel, store login,
// payment, analytics and the role events, and the user name and password of the last store login. Main thread.
#pragma once

#include "EngineObject.h"
#include "TQString.h"

#include <string>

class PlatformManager : public EngineObject {
public:
    // The store channel when the Android side names none.
    static constexpr const char* kDefaultChannel = "qel_android";

    static PlatformManager* _singleton;
    // The manager, created when absent.
    static PlatformManager* getSingleton();
    // Lets the manager go; the channel and the analytics markers stay for the process and the installation.
    static void purgeSingleton();

    PlatformManager();
    ~PlatformManager() override;

    virtual const std::string& getUsername() const { return m_username; }
    virtual void setUsername(const std::string& username) { m_username = username; }
    virtual const std::string& getPassword() const { return m_password; }
    virtual void setPassword(const std::string& password) { m_password = password; }
    virtual std::string getNotice() const { return m_notice; }
    virtual void setNotice(std::string notice) { m_notice = std::move(notice); }
    virtual const std::string& getMessage() const { return m_message; }
    virtual void setMessage(const std::string& message) { m_message = message; }
    // While set, each analytics event is reported once per installation.
    virtual bool getOnceAction() const { return m_onceAction; }
    virtual void setOnceAction(bool onceAction) { m_onceAction = onceAction; }

    // The store channel: asked of the Android side until it names one, which is then kept for the process (and
    // published for the Android threads); the default channel while it names none.
    TQString getChannel();
    // True for a store's channel: one whose name does not contain "qel_".
    bool isSDK();

    // Starts the store login; the store answers later through the login callback.
    void platformLogin(std::string& text);
    void enterPlatform();
    void platformUpDate();
    void logoutPlatform();
    void createRole();
    void levelUp();
    void enterGame();
    // The store's exit event; the game's own exit is Global's.
    void exitGame();

    // Reports the event with its two texts. While the once-action flag is set, an event whose marker in the
    // store says it was reported is dropped, and any other one is marked before it is sent.
    void platformAnalytics(const char* event, const char* a, const char* b);

    // The scripts' payment, only while the game server is connected: on a store's channel it starts the store's
    // purchase (both texts needed); on any other channel there is no store, and only a debug build reports a
    // test order of its own.
    void platformPay(int number, int second, const char* first, const char* last);
    // Only while connected: sends every kept payment report of the account in the player's record and of
    // account 0, oldest first, and deletes each once handed over.
    void checkPlatformPay();

    // Run by the login callback's entry once the scripts have started: stores the login, closes every open
    // message box and queues the Lua call "platformLogin".
    void onLoginGame(const char* username, const char* password);

    // Has callBack run at the next frame (nothing calls this; the back-to-login callback queues its Lua call).
    void backLogin();
    // Calls the Lua global "backLogin" once.
    void callBack(float elapsed);

private:
    std::string m_username;
    std::string m_password;
    std::string m_notice;
    std::string m_message;
    bool m_onceAction = true;
};
