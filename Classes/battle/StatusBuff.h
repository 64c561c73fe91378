// One status shown on a fighter: its id, its priority among the statuses of its kind, and what shows it.
#pragma once

#include "EngineObject.h"
#include "TQString.h"

class StatusBuff : public EngineObject {
public:
    // A new autoreleased record: id 0, priority 0, both texts empty, scale 1.
    static StatusBuff* buff();

    // The status id, the key for removal.
    unsigned int getId() const { return m_id; }
    void setId(unsigned int id) { m_id = id; }
    // Higher shows first.
    int getPriority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    // Kinds 1 to 3: the animation reference "{group,animation}".
    const TQString& getText() const { return m_text; }
    void setText(const TQString& text) { m_text = text; }
    // Kind 4: the picture group shown; kind 5: the tint "red,green,blue".
    const TQString& getSecondText() const { return m_secondText; }
    void setSecondText(const TQString& text) { m_secondText = text; }
    // The buff performance's scale; carried along, never applied to the shown size.
    float getScale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }

private:
    StatusBuff() = default;

    unsigned int m_id = 0;
    int m_priority = 0;
    TQString m_text;
    TQString m_secondText;
    float m_scale = 1;
};
