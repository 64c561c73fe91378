// A generic view of the record getters, so that tests can walk every table of the catalogue.
#pragma once

#include <vector>

class EngineObject;
class TQString;

struct ProbeValue {
    static ProbeValue integer(long long value) { return {value, 0.0f, nullptr}; }
    static ProbeValue real(float value) { return {0, value, nullptr}; }
    static ProbeValue text(const TQString* value) { return {0, 0.0f, value}; }

    long long integerValue;
    float realValue;
    const TQString* textValue;
};

// The values of the columns of a record of the table, read through its own getters in column order;
// empty when the object is not of that table's record class.
std::vector<ProbeValue> probeColumns(unsigned int table, const EngineObject* object);
