// A retained text value: what property lists and engine dictionaries hold as their string entries.
#pragma once

#include "EngineObject.h"

#include <string>

class EngineString : public EngineObject {
public:
    explicit EngineString(std::string text = std::string()) : m_text(std::move(text)) {}

    // Autoreleased.
    static EngineString* create(const std::string& text);

    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(m_text.size()); }

    // The leading decimal number of the text (after optional spaces and a sign), 0 when there is none.
    // Locale-independent; a value outside int saturates.
    int intValue() const;
    // The leading real number of the text, 0 when there is none; locale-independent.
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // "true", "yes" and any non-zero number are true.
    bool boolValue() const;

private:
    std::string m_text;
};
