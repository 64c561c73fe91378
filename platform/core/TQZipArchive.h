// One zip archive read with libzip: every entry checked before anything is written, then written safely below a
// destination folder. It touches no engine object, so the extractor runs it on its worker thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zip;

namespace TQEngine {

class TQZipArchive {
public:
    // The one temporary name a file is written under in its folder before it is renamed over its target; no entry
    // may carry it.
    static const char* const kTemporaryName;

    TQZipArchive() = default;
    ~TQZipArchive();
    TQZipArchive(const TQZipArchive&) = delete;
    TQZipArchive& operator=(const TQZipArchive&) = delete;

    // False, with error() set, for a missing file or one that is not a readable archive.
    bool openFile(const std::string& path);
    // The bytes must outlive the archive.
    bool openMemory(const void* data, std::size_t size);

    // Every entry must have a relative name of plain components, be a regular file or a directory, be neither
    // encrypted nor compressed by an unknown method, and all of them together may hold at most maxTotal
    // uncompressed bytes. False, with error() set, at the first entry that fails.
    bool check(uint64_t maxTotal);
    // The uncompressed bytes of the checked files.
    uint64_t totalSize() const { return m_total; }

    // Writes the checked entries below the destination, made when missing. Folders are made as needed and no path
    // leaves the destination, not even through a link already inside it. Each file is written under the temporary
    // name beside its target and renamed over it once all its bytes have read with a matching CRC-32, so a failure
    // or a kill leaves every file either as it was or whole; the file system is flushed at the end. `written`
    // counts the uncompressed bytes written so far, for another thread to read; `cancel` stops between chunks.
    // False, with error() set, at the first failure, after removing the temporary file.
    bool extractTo(const std::string& destination, std::atomic<uint64_t>& written, const std::atomic<bool>& cancel);

    const std::string& error() const { return m_error; }

private:
    struct Entry {
        uint64_t index;
        std::string name;
        bool directory;
        uint64_t size;
    };
    class Writer;

    bool opened(struct zip* archive, int errorCode);
    bool fail(const std::string& message);
    bool checkEntry(uint64_t index, uint64_t maxTotal);
    // libzip turns a NUL byte of a stored name into a blank, so the names are also read as stored.
    bool checkStoredNames(uint64_t entries);
    bool readAt(uint64_t offset, void* out, std::size_t count) const;
    bool walkCentralDirectory(uint64_t endRecord, uint64_t& entries, bool& nul) const;

    struct zip* m_zip = nullptr;
    int m_fd = -1;
    const unsigned char* m_memory = nullptr;
    uint64_t m_size = 0;
    std::vector<Entry> m_entries;
    uint64_t m_total = 0;
    std::string m_error;
};

} // namespace TQEngine
