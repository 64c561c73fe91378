// The declared runtime-class records: each record's name and the record it names as its base, and the classes
// that have no record of their own. Each class attaches its record with TQ_RUNTIME_CLASS_RECORD, which checks it
// against this table when the class compiles.
#pragma once

#include <cstddef>

namespace TQEngine {

struct TQRuntimeClassDeclaration {
    const char* name;
    // The record named as base; null for TQNode. For a class without a record: the record it answers.
    const char* base;
    // The class's own base where it differs from the record's base, else null.
    const char* classBase;
};

// The 34 records. Three of them name TQNode as base although their class derives from another widget, so the
// kind test treats them as direct TQNode kinds.
inline constexpr TQRuntimeClassDeclaration kRuntimeClassRecords[] = {
    {"TQNode", nullptr, nullptr},
    {"TQAnimationNode", "TQNode", nullptr},
    {"TQArmature", "TQNode", nullptr},
    {"TQButton", "TQNode", nullptr},
    {"TQDigitNode", "TQNode", nullptr},
    {"TQDragNode", "TQNode", nullptr},
    {"TQEdit", "TQNode", nullptr},
    {"TQImage", "TQNode", nullptr},
    {"TQImageBatchNode", "TQNode", nullptr},
    {"TQLabel", "TQNode", nullptr},
    {"TQMultiPage", "TQNode", nullptr},
    {"TQPageHint", "TQNode", nullptr},
    {"TQProgressBar", "TQNode", nullptr},
    {"TQRadioButton", "TQNode", nullptr},
    {"TQRadioGroup", "TQNode", nullptr},
    {"TQRoleNode", "TQNode", nullptr},
    {"TQScissorNode", "TQNode", nullptr},
    {"TQScrollBox", "TQNode", nullptr},
    {"TQSlider", "TQNode", nullptr},
    {"TQSpine", "TQNode", nullptr},
    {"TQText", "TQNode", nullptr},
    {"TQVideoNode", "TQNode", nullptr},
    {"TQWindow", "TQNode", nullptr},
    {"AFKNode", "TQNode", nullptr},
    {"TQTable", "TQNode", "TQDragNode"},
    {"TQTimeNode", "TQNode", "TQLabel"},
    {"BattleFigher", "TQNode", "TQImage"},
    {"TQMessageBox", "TQDragNode", nullptr},
    {"TQTableCell", "TQDragNode", nullptr},
    {"TQListBox", "TQScrollBox", nullptr},
    {"TQPageScrollBox", "TQScrollBox", nullptr},
    {"TQScrollTip", "TQScrollBox", nullptr},
    {"TQTextBox", "TQScrollBox", nullptr},
    {"TQTableBox", "TQPageScrollBox", nullptr},
};

// The ten classes that answer their base's record from getRuntimeClass.
inline constexpr TQRuntimeClassDeclaration kRuntimeClassBorrowers[] = {
    {"TQActivityIndicator", "TQNode", nullptr},
    {"TQActionNode", "TQNode", nullptr},
    {"TQChatItem", "TQNode", nullptr},
    {"TQDiffSpeedMap", "TQNode", nullptr},
    {"TQParticleNode", "TQNode", nullptr},
    {"TQSecTimer", "TQNode", nullptr},
    {"TQSlideNode", "TQNode", nullptr},
    {"TQTextAtlas", "TQNode", nullptr},
    {"QteWnd", "TQWindow", nullptr},
    {"TQVerbatimDisplayNode", "TQTextBox", nullptr},
};

constexpr bool sameName(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// True when the table declares a record of the name with that base record.
constexpr bool declaresRecord(const char* name, const char* base)
{
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
        if (sameName(record.name, name))
            return record.base && sameName(record.base, base);
    return false;
}

} // namespace TQEngine
