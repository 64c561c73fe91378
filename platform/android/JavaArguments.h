// The arguments of one Java call: native values turned into JNI values, with the descriptor they make.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

class JavaArguments {
public:
    explicit JavaArguments(JNIEnv* env) : m_env(env) {}
    // Deletes the Java strings this call made.
    ~JavaArguments();
    JavaArguments(const JavaArguments&) = delete;
    JavaArguments& operator=(const JavaArguments&) = delete;

    void add(int value);
    // A new Java string of the UTF-8 text; a null text passes a Java null.
    void add(const char* text);
    void add(const std::string& text);

    // The JNI method descriptor of these arguments with the given return descriptor, such as "(ILjava/lang/String;)V".
    std::string descriptor(const char* returnDescriptor) const;
    const jvalue* values() const { return m_values.data(); }
    // False when a Java string could not be made (its exception is cleared and logged).
    bool complete() const { return m_complete; }

private:
    void addString(const char* utf8, size_t length);

    JNIEnv* m_env;
    std::vector<jvalue> m_values;
    std::vector<jobject> m_made;
    std::string m_parameters;
    bool m_complete = true;
};
