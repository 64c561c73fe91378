// Runtime-class records of the widget classes: a name, the object size and the record of the base kind, linked
// into one list when the library loads; a node's kind is tested along the base links.
#pragma once

#include "TQRuntimeClassTable.h"

#include <type_traits>

namespace TQEngine {

struct TQRuntimeClass {
    const char* m_name;
    int m_objectSize;
    // The record of the base kind; null for TQNode.
    TQRuntimeClass* m_baseClass;
    // The next record of the load-time list; null until linked.
    TQRuntimeClass* m_nextClass;

    // The head of the list of every record but TQNode's own.
    static TQRuntimeClass* pFirstClass;

    // True when the record is this one or lies on its base chain (records compare by identity).
    bool isKindOf(const TQRuntimeClass* record) const;

    // Puts the record at the front of the list; the record macro runs it while its file's statics are
    // initialised, before any other code runs.
    static bool link(TQRuntimeClass* record);
};

} // namespace TQEngine

// Defines `Class::classClass`, the record of a class declared in TQRuntimeClassTable.h with the base record named
// there, and links it. Used once, in the class's own source file, in the class's namespace.
#define TQ_RUNTIME_CLASS_RECORD(Class, Base)                                                                       \
    static_assert(::TQEngine::declaresRecord(#Class, #Base),                                                       \
                  #Class " with base record " #Base " is not a record of TQRuntimeClassTable.h");                 \
    static_assert(std::is_base_of<Base, Class>::value, #Class " does not derive from " #Base);                    \
    ::TQEngine::TQRuntimeClass Class::class##Class = {#Class, static_cast<int>(sizeof(Class)), &Base::class##Base, \
                                                      nullptr};                                                    \
    [[maybe_unused]] static const bool s_linked##Class = ::TQEngine::TQRuntimeClass::link(&Class::class##Class)
