// The runtime-class list and the kind test.
#include "TQRuntimeClass.h"

namespace TQEngine {

// Constant-initialised, so it is null before any file's records link themselves.
TQRuntimeClass* TQRuntimeClass::pFirstClass = nullptr;

bool TQRuntimeClass::isKindOf(const TQRuntimeClass* record) const
{
    for (const TQRuntimeClass* kind = this; kind; kind = kind->m_baseClass)
        if (kind == record)
            return true;
    return false;
}

bool TQRuntimeClass::link(TQRuntimeClass* record)
{
    record->m_nextClass = pFirstClass;
    pFirstClass = record;
    return true;
}

} // namespace TQEngine
