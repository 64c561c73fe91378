// Caps the size of the files the test process writes, as a full disk would stop a write part way.
#pragma once

#include <sys/resource.h>

// While it lives, a write past the limit fails with EFBIG (the signal it would raise is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};
