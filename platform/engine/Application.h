// The application base the engine runs: one instance, told of launch, background and foreground.
#pragma once

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance, or null before it is made.
    static Application* sharedApplication();

    // Instance initialisation; launch runs only when it answers true.
    virtual bool initInstance() { return true; }
    // Launch: true when the application is up (its first scene runs).
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}

    // Starts the application: instance initialisation, then launch, once per process. Answers launch's result
    // (false when the initialisation fails or the application was already started).
    bool run();
    bool hasStarted() const { return m_started; }

private:
    bool m_started = false;
};
