// Test names for parameterised cases from their `name` field: letters and digits kept, the rest "_".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <class Case>
struct ParamName {
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    }
};
