// Records every registration call the script module makes (the test links tolua's registration
// functions wrapped with -Wl,--wrap), so the census can count what tolua_scriptexport_open registers.
#pragma once

#include <string>
#include <vector>

struct Registration {
    enum Kind { TypeName, OpenModule, Class, BeginModule, EndModule, Function, Variable, Constant };
    Kind kind;
    std::string name;
    // A class's script base; empty otherwise.
    std::string base;
    // A class with a collector, a variable with a setter.
    bool flag = false;
    double value = 0;
};

class RegistrationRecorder {
public:
    static std::vector<Registration>& calls();
};
