// The tests' view of the Java stand-ins' call record (com.qel.support.Recorder), and the answers they give.
#pragma once

#include <string>
#include <vector>

// One call the library made into Java: "class/path.method(descriptor)" and its arguments as text.
struct JavaCall {
    std::string method;
    std::vector<std::string> arguments; // a null argument reads "(null)"
};

class JavaRecorder {
public:
    // Forgets the calls and every answer set.
    static void clear();
    static std::vector<JavaCall> calls();
    // The calls of one method key, such as "com/qel/util/DeviceManager.getVersionCode".
    static int countOf(const std::string& key);

    // What the method of the key answers from now on.
    static void setInt(const std::string& key, int value);
    static void setString(const std::string& key, const std::string& utf8);
    static void setString(const std::string& key, const std::u16string& units);
    static void setNullString(const std::string& key);
    // The method of the key throws an IllegalStateException with the message.
    static void failWith(const std::string& key, const std::string& message);

    // The code points of a text argument as Java holds them.
    static std::vector<int> codePoints(int call, int argument);
};
