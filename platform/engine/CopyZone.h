// The context of a copy made with copyWithZone: an object to copy into, or none for a new one.
#pragma once

class EngineObject;

struct CopyZone {
    // Not owned. When set, copyWithZone fills this object (of the copied class) and answers it.
    EngineObject* object = nullptr;
};
