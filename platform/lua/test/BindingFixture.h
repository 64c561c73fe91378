// Native classes of the tests' own binding: they exercise each wrapper convention from scripts.
#pragma once

#include "EngineObject.h"
#include "Geometry.h"

#include <stdexcept>
#include <string>

// An engine object the scripts receive without owning it; the tests decide when it dies.
class Probe : public EngineObject {
public:
    // The probe scripts get from Probe:current(); set by the test.
    static Probe*& current()
    {
        static Probe* probe = nullptr;
        return probe;
    }
    static Probe* getCurrent() { return current(); }
    static bool isProbe(Probe* probe) { return probe != nullptr; }

    void setInt(int value) { intValue = value; }
    void setUnsigned(unsigned int value) { unsignedValue = value; }
    void setByte(unsigned char value) { byteValue = value; }
    void setShort(short value) { shortValue = value; }
    void setFloat(float value) { floatValue = value; }
    int getInt() const { return intValue; }

    void setName(const std::string& value) { name = value; }
    void setHandler(int handle) { handler = handle; }
    const Point& getPosition() const { return position; }
    void setPosition(Point value) { position = value; }
    void fail() { throw std::runtime_error("probe failed"); }

    int intValue = 0;
    unsigned int unsignedValue = 0;
    unsigned char byteValue = 0;
    short shortValue = 0;
    float floatValue = 0;
    std::string name;
    int handler = 0;
    Point position;
};

// A subclass: the scripts call Probe's methods on it too.
class ProbeChild : public Probe {
public:
    static ProbeChild* getShared()
    {
        static ProbeChild child;
        return &child;
    }
    int childValue() const { return 11; }
};

// A class of the third generation, which the binding registers before its bases.
class ProbeGrandchild : public ProbeChild {
public:
    static ProbeGrandchild* getShared()
    {
        static ProbeGrandchild grandchild;
        return &grandchild;
    }
};

// An engine object the scripts make and own (Holder()), with a member the scripts reach by reference.
class Holder : public EngineObject {
public:
    Holder() { ++alive(); }
    Holder(const Holder& other) : EngineObject(other), point(other.point) { ++alive(); }
    ~Holder() override { --alive(); }
    static int& alive()
    {
        static int count = 0;
        return count;
    }

    Point point;
};
