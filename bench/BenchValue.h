// A small class bound for the getter benchmark.
#pragma once

class BenchValue {
public:
    double getValue() const { return m_value; }
    static BenchValue* shared()
    {
        static BenchValue value;
        return &value;
    }

private:
    double m_value = 1.5;
};
