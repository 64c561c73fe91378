// Owns one JNI local reference and deletes it when it goes, so no call path leaves one behind.
#pragma once

#include <jni.h>

template <class T>
class JavaLocalRef {
public:
    JavaLocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
    ~JavaLocalRef()
    {
        if (m_ref)
            m_env->DeleteLocalRef(m_ref);
    }
    JavaLocalRef(const JavaLocalRef&) = delete;
    JavaLocalRef& operator=(const JavaLocalRef&) = delete;

    T get() const { return m_ref; }
    explicit operator bool() const { return m_ref != nullptr; }

private:
    JNIEnv* m_env;
    T m_ref;
};
