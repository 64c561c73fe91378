// The child's side of a kill test: a named point in the child's code where it kills itself when told to.
#pragma once

class KillPoint {
public:
    // The environment variable the runner names the point in.
    static const char* const kVariable;

    // Does nothing unless the variable names this point; then writes "kill point NAME" to standard error and
    // kills the process with SIGKILL, so nothing of it runs after (no destructor, no flush, no exit handler).
    static void reached(const char* name);
};
