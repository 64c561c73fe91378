// Java call arguments.
#include "JavaArguments.h"

#include "JavaBridge.h"

#include <cstring>

// Each add appends one JNI value and the matching piece of the descriptor, so the two stay in step
// and in call order. Strings become local references held until this destructor, so the object
// must outlive the call that reads its values.
JavaArguments::~JavaArguments()
{
    for (jobject made : m_made)
        m_env->DeleteLocalRef(made);
}

void JavaArguments::add(int value)
{
    jvalue v;
    v.i = value;
    m_values.push_back(v);
    m_parameters += 'I';
}

void JavaArguments::add(const char* text)
{
    if (!text) {
        jvalue v;
        v.l = nullptr;
        m_values.push_back(v);
        m_parameters += "Ljava/lang/String;";
        return;
    }
    addString(text, std::strlen(text));
}

void JavaArguments::add(const std::string& text) { addString(text.data(), text.size()); }

void JavaArguments::addString(const char* utf8, size_t length)
{
    jvalue v;
    v.l = JavaBridge::newString(m_env, std::string(utf8, length));
    // A failed string still fills its slot with null, keeping values and descriptor equally long.
    if (v.l)
        m_made.push_back(v.l);
    else
        m_complete = false;
    m_values.push_back(v);
    m_parameters += "Ljava/lang/String;";
}

std::string JavaArguments::descriptor(const char* returnDescriptor) const
{
    return "(" + m_parameters + ")" + returnDescriptor;
}
