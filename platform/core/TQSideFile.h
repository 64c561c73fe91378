// A file written beside its target and renamed over it once whole: until then the target keeps its old bytes,
// also when the process is killed part way.
#pragma once

#include <cstddef>
#include <string>

class TQSideFile {
public:
    TQSideFile() = default;
    // An open side file that was not committed is removed.
    ~TQSideFile();
    TQSideFile(const TQSideFile&) = delete;
    TQSideFile& operator=(const TQSideFile&) = delete;

    // Opens the side path (created, or truncated) for the target; false when it cannot be made.
    bool open(const std::string& target, const std::string& sidePath);
    // Opens a fresh private side file next to the target (its name followed by six random characters).
    bool openUnique(const std::string& target);
    bool isOpen() const { return m_fd >= 0; }

    // Writes all the bytes; false (the file stays open for abandon) when they cannot be written.
    bool append(const unsigned char* bytes, size_t count);
    // Flushes the file to disk, gives it the mode (0644: the usual one of a saved file) and renames it over the
    // target; on any failure the side file is removed and the target left as it was.
    bool commit(unsigned int mode = 0644);
    // Closes and removes the side file.
    void abandon();

private:
    int m_fd = -1;
    std::string m_target;
    std::string m_sidePath;
};
