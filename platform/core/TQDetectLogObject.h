// A scoped trace: logs the entry and the exit of a function into the engine log while tracing is on.
#pragma once

// Off by default, so an unused trace costs one test of a flag. The texts must outlive the object
// (string literals, __FILE__ and the like).
class TQDetectLogObject {
public:
    TQDetectLogObject(const char* source, const char* signature, int line);
    ~TQDetectLogObject();
    TQDetectLogObject(const TQDetectLogObject&) = delete;
    TQDetectLogObject& operator=(const TQDetectLogObject&) = delete;

    static void setEnabled(bool enabled);
    static bool isEnabled();

private:
    const char* m_source;
    const char* m_signature;
    int m_line;
    // A trace that logged its entry also logs its exit, even when tracing was turned off meanwhile.
    bool m_logged;
};
