// The archive's checks before writing, its stored names, and the writing of its entries through folder handles.
#include "TQZipArchive.h"

#include "TQDirectory.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TQEngine {

// Reads one archive through libzip and writes its entries to disk, in a fixed order of calls: an
// open, the check, then the extraction. The check fills the entry list and the running total, and
// the extraction walks only that list. A caller must stop at a failed check, since the list then
// still holds the entries before the bad one. Names are judged twice, as libzip gives them and as
// the central directory stores them. The nested writer owns the folder handles and reports its
// failures into the archive's own error text.
const char* const TQZipArchive::kTemporaryName = ".tqzip-part";

namespace {
constexpr std::size_t kChunk = 256 * 1024;
constexpr uint32_t kEndRecord = 0x06054b50;
constexpr uint32_t kZip64EndRecord = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kDirectoryHeader = 0x02014b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryHeaderSize = 46;

// Shifts in the highest byte first, so 50 4B 05 06 gives 0x06054b50 on any host. A width of at
// most 8 fits the result.
uint64_t little(const unsigned char* bytes, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

std::string libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a string before the error object is released, because the text belongs to that
    // object.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// The file type of the entry's Unix mode, or 0 for an entry without one.
mode_t unixType(zip_t* archive, uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return 0;
    // The Unix mode fills the upper 16 bits: 0x81A40000 gives 0100644, and the mask leaves
    // S_IFREG.
    return (attributes >> 16) & S_IFMT;
}

// The components of a name: a folder's trailing separator gives no empty last component, two separators in a
// row give an empty one.
std::vector<std::string> components(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // "a/b/" gives "a" and "b", since the start then equals the size; "a//b" gives "a", "" and
        // "b".
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Why an entry of this name may not be unpacked, or null when it may. A NUL byte never reaches here (libzip
// makes it a blank); the stored names are checked for it.
const char* nameProblem(const std::string& name)
{
    // Must stay the first test, since front() and name[0] below need a character.
    if (name.empty())
        return "an empty name";
    if (name.front() == '/')
        return "an absolute name";
    if (name.find('\\') != std::string::npos)
        return "a backslash in the name";
    const char first = name[0];
    if (name.size() >= 2 && name[1] == ':' && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return "a drive letter";
    for (const std::string& part : components(name)) {
        if (part.empty())
            return "an empty component";
        // Only whole components are compared, so "a..b" passes while "a/../b" does not.
        if (part == "." || part == "..")
            return "a \".\" or \"..\" component";
        // A file of this name would be truncated by the next file unpacked into the same folder.
        if (part == TQZipArchive::kTemporaryName)
            return "the unpacker's temporary name";
    }
    return nullptr;
}

bool writeAll(int fd, const char* bytes, std::size_t count)
{
    // One write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and a result of zero counts as a failure so that the loop
    // cannot spin.
    while (count > 0) {
        ssize_t done = ::write(fd, bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}
} // namespace

// The folder handles and the chunk buffer of one extraction. Every path is walked one component at a time below
// the destination's handle without following links, so nothing already in the destination can lead outside it.
class TQZipArchive::Writer {
public:
    Writer(zip_t* archive, std::string& error) : m_archive(archive), m_error(error), m_buffer(kChunk) {}
    ~Writer()
    {
        // The cached handle is never the destination's own, so no handle is closed twice here.
        closeCached();
        if (m_root >= 0)
            ::close(m_root);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool openRoot(const std::string& destination)
    {
        if (destination.empty())
            return fail("no destination folder");
        if (!TQDirectory::createDirectory(destination.c_str()))
            return fail("cannot make the folder " + destination, errno);
        // The destination itself may be a link, as O_NOFOLLOW is left out here; only the folders
        // below it are opened with that flag.
        m_root = ::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return m_root >= 0 || fail("cannot open the folder " + destination, errno);
    }

    // The walk creates the folder as it goes, so reaching it is all the work, and its handle stays
    // cached for the files that follow.
    bool directory(const Entry& entry) { return folder(components(entry.name), entry.name) >= 0; }

    bool file(const Entry& entry, std::atomic<uint64_t>& written, const std::atomic<bool>& cancel)
    {
        // "a/b/c.txt" is split into the parent "a/b" and the base "c.txt". The checked name is
        // never empty, so there is a last component to take. The parent's handle stays with the
        // writer and must not be closed here.
        std::vector<std::string> parts = components(entry.name);
        const std::string base = parts.back();
        parts.pop_back();
        const int parent = folder(parts, entry.name);
        if (parent < 0)
            return false;
        // O_TRUNC reuses a temporary file left by a killed run, and O_NOFOLLOW makes the open fail
        // if a link stands under that name.
        const int fd = ::openat(parent, kTemporaryName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return fail("cannot write beside " + entry.name, errno);
        bool ok = copy(entry, fd, written, cancel);
        // The close stands first in the condition so that it also runs after a failed copy; it can
        // report a write error that no write has shown.
        ok = (::close(fd) == 0 || fail("cannot write " + entry.name, errno)) && ok;
        // Both names lie in the same folder, so the target is replaced in one step, and a link
        // standing at the target's name is replaced rather than followed.
        if (ok && ::renameat(parent, kTemporaryName, parent, base.c_str()) != 0)
            ok = fail("cannot replace " + entry.name, errno);
        if (!ok)
            ::unlinkat(parent, kTemporaryName, 0);
        return ok;
    }

    // Flushes every written file and folder of the destination's file system.
    bool flush() { return ::syncfs(m_root) == 0 || fail("cannot flush the written files", errno); }

private:
    bool fail(const std::string& message, int code = 0)
    {
        m_error = code ? message + ": " + std::strerror(code) : message;
        return false;
    }

    // The handle of the folder made of the components below the destination, creating what is missing; the
    // last folder's handle is kept for the next entry, since entries usually come folder by folder.
    int folder(const std::vector<std::string>& parts, const std::string& name)
    {
        // The key for "a" and "b" is "a/b/". An empty key means that the entry lies directly in
        // the destination, whose handle is already open.
        std::string key;
        for (const std::string& part : parts)
            key += part + '/';
        if (key.empty())
            return m_root;
        if (m_cached >= 0 && key == m_cachedKey)
            return m_cached;
        // The cache is emptied before the walk, so a walk that fails leaves no handle behind under
        // an old key.
        closeCached();
        int current = m_root;
        for (const std::string& part : parts) {
            // A link or a plain file in the folder's place fails with an error other than ENOENT,
            // so nothing is created over it and the walk ends below.
            int next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT) {
                // EEXIST is accepted because another process may have made the folder since the
                // first open; the second open then decides whether it is a real folder. The
                // failure text takes errno before closeOn closes the handle, which could change
                // it.
                if (::mkdirat(current, part.c_str(), 0755) != 0 && errno != EEXIST)
                    return closeOn(current, fail("cannot make the folder of " + name, errno));
                next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (next < 0)
                return closeOn(current, fail("no folder for " + name, errno));
            // The parent is closed only once its child is open, as the child was opened relative
            // to it.
            closeOn(current, true);
            current = next;
        }
        m_cached = current;
        m_cachedKey = key;
        return current;
    }

    // Closes a walked handle (never the destination's) and answers -1 for a failed walk.
    int closeOn(int fd, bool ok)
    {
        if (fd != m_root)
            ::close(fd);
        return ok ? 0 : -1;
    }

    void closeCached()
    {
        if (m_cached >= 0)
            ::close(m_cached);
        m_cached = -1;
        m_cachedKey.clear();
    }

    // libzip checks the CRC-32 when the last byte has been read, so a file that copies whole has checked.
    bool copy(const Entry& entry, int fd, std::atomic<uint64_t>& written, const std::atomic<bool>& cancel)
    {
        zip_file_t* source = zip_fopen_index(m_archive, entry.index, 0);
        if (!source)
            return fail(entry.name + ": " + zip_strerror(m_archive));
        uint64_t copied = 0;
        bool ok = true;
        for (;;) {
            // Looked at before each chunk, so a cancel waits for at most one read and write of 256
            // KiB.
            if (cancel.load(std::memory_order_relaxed)) {
                ok = fail("cancelled");
                break;
            }
            const zip_int64_t count = zip_fread(source, m_buffer.data(), m_buffer.size());
            if (count < 0) {
                ok = fail(entry.name + ": " + zip_file_strerror(source));
                break;
            }
            if (count == 0)
                break;
            copied += static_cast<uint64_t>(count);
            // Tested before the write, so no file grows past the size that the check counted
            // towards its limit.
            if (copied > entry.size) {
                ok = fail(entry.name + ": more data than its size");
                break;
            }
            if (!writeAll(fd, m_buffer.data(), static_cast<std::size_t>(count))) {
                ok = fail("cannot write " + entry.name, errno);
                break;
            }
            // Relaxed order is enough, since the count guards no other data.
            written.fetch_add(static_cast<uint64_t>(count), std::memory_order_relaxed);
        }
        // The data may also end early: 900 bytes for an entry of 1,000 is a failure.
        if (ok && copied != entry.size)
            ok = fail(entry.name + ": less data than its size");
        // Closed on every path out of the loop, but its result counts only after a clean copy, so
        // that an earlier error keeps its text.
        const int closed = zip_fclose(source);
        if (ok && closed != 0)
            ok = fail(entry.name + ": " + libzipError(closed));
        return ok;
    }

    // Borrowed from the archive, which outlives the writer made inside extractTo.
    zip_t* m_archive;
    std::string& m_error;
    std::vector<char> m_buffer;
    int m_root = -1;
    // -1 while no folder is cached; otherwise the open handle of the folder that the key names.
    int m_cached = -1;
    std::string m_cachedKey;
};

TQZipArchive::~TQZipArchive()
{
    // Discarded rather than closed, since the archive is only read and has nothing to write back.
    if (m_zip)
        zip_discard(m_zip);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TQZipArchive::fail(const std::string& message)
{
    m_error = message;
    return false;
}

bool TQZipArchive::openFile(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return fail(std::string("cannot open: ") + std::strerror(errno));
    // A folder can be opened for reading too, so the open alone does not prove a file.
    if (!S_ISREG(info.st_mode))
        return fail("not a file");
    m_size = static_cast<uint64_t>(info.st_size);
    // libzip reads through a handle of its own on the same open file, so both see the same bytes.
    const int own = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return fail(std::string("cannot open: ") + std::strerror(errno));
    int code = ZIP_ER_OK;
    zip_t* archive = zip_fdopen(own, ZIP_RDONLY, &code);
    // libzip takes the handle over only when it succeeds; after a failure it still belongs to this
    // method.
    if (!archive)
        ::close(own);
    return opened(archive, code);
}

bool TQZipArchive::openMemory(const void* data, std::size_t size)
{
    m_memory = static_cast<const unsigned char*>(data);
    m_size = size;
    zip_error_t error;
    zip_error_init(&error);
    // The zero tells libzip not to free the caller's bytes.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // An opened archive owns its source, so the source is freed here only when the open failed.
    if (source && !archive)
        zip_source_free(source);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return opened(archive, code);
}

bool TQZipArchive::opened(zip_t* archive, int errorCode)
{
    m_zip = archive;
    return m_zip || fail("not a readable archive: " + libzipError(errorCode));
}

bool TQZipArchive::check(uint64_t maxTotal)
{
    // Starting from nothing lets the check run again without counting an entry twice.
    m_entries.clear();
    m_total = 0;
    if (!m_zip)
        return fail("no archive");
    const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    if (entries < 0)
        return fail("not a readable archive");
    if (!checkStoredNames(static_cast<uint64_t>(entries)))
        return false;
    for (uint64_t index = 0; index < static_cast<uint64_t>(entries); ++index)
        if (!checkEntry(index, maxTotal))
            return false;
    return true;
}

bool TQZipArchive::checkEntry(uint64_t index, uint64_t maxTotal)
{
    zip_stat_t stat;
    // libzip marks in `valid` which fields it has filled; without a name and a size the entry
    // cannot be judged.
    if (zip_stat_index(m_zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
        return fail("an entry cannot be read: " + std::string(zip_strerror(m_zip)));
    const std::string name = stat.name;
    // Comes before the name.back() below, which needs a name that is not empty.
    if (const char* problem = nameProblem(name))
        return fail("entry \"" + name + "\": " + problem);
    // Links, devices, pipes and sockets are refused; an entry without a Unix mode counts by its name.
    const mode_t type = unixType(m_zip, index);
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return fail("entry \"" + name + "\": a link or a device");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return fail("entry \"" + name + "\": encrypted");
    // Either sign is enough: a trailing separator, or a folder's Unix mode on a name without one.
    const bool directory = name.back() == '/' || type == S_IFDIR;
    // A folder's data is never read, so its method does not matter and its size counts as 0.
    if (!directory && (!(stat.valid & ZIP_STAT_COMP_METHOD) || !zip_compression_method_supported(stat.comp_method, 0)))
        return fail("entry \"" + name + "\": compressed by an unknown method");
    const uint64_t size = directory ? 0 : stat.size;
    // Written as a subtraction so that no sum can wrap. With a limit of 100 and 70 already
    // counted, a size of 40 is refused because 70 is more than 60. The first test keeps the
    // subtraction from going below zero.
    if (size > maxTotal || m_total > maxTotal - size)
        return fail("more than " + std::to_string(maxTotal) + " bytes uncompressed");
    m_total += size;
    m_entries.push_back(Entry{index, name, directory, size});
    return true;
}

bool TQZipArchive::readAt(uint64_t offset, void* out, std::size_t count) const
{
    // The same form guards the range: in 100 bytes, 20 from offset 90 are refused, as only 10 are
    // left.
    if (offset > m_size || count > m_size - offset)
        return false;
    if (count == 0)
        return true;
    if (m_memory) {
        std::memcpy(out, m_memory + offset, count);
        return true;
    }
    auto* bytes = static_cast<char*>(out);
    while (count > 0) {
        // pread takes its own offset and leaves the file position alone, which this handle shares
        // with the duplicate given to libzip.
        ssize_t done = ::pread(m_fd, bytes, count, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        // Zero means that the file ends before the size taken at the open, so the read fails.
        if (done <= 0)
            return false;
        bytes += done;
        offset += static_cast<uint64_t>(done);
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

bool TQZipArchive::checkStoredNames(uint64_t entries)
{
    // The end record lies in the last 64 KiB and 22 bytes (its comment is at most 65,535 bytes); the last one
    // from which a whole central directory reads is the one libzip reads too.
    const uint64_t tailSize = std::min<uint64_t>(m_size, kEndRecordSize + 65535);
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    if (!readAt(m_size - tailSize, tail.data(), tail.size()))
        return fail("not a readable archive");
    // Searches from the end backwards. The start is one past the last place where a record fits,
    // because the condition lowers it before use: a tail of 22 bytes tries offset 0 only, and a
    // shorter one tries nothing.
    for (std::size_t at = tail.size() >= kEndRecordSize ? tail.size() - kEndRecordSize + 1 : 0; at-- > 0;) {
        if (little(&tail[at], 4) != kEndRecord)
            continue;
        uint64_t found = 0;
        bool nul = false;
        // The signature may also occur by chance, as inside a comment, so a failed walk only moves
        // the search on.
        if (!walkCentralDirectory(m_size - tailSize + at, found, nul))
            continue;
        // A different count means that the names walked here are not the list libzip would unpack,
        // so the NUL test would prove nothing.
        if (found != entries)
            return fail("the central directory does not match");
        return !nul || fail("a NUL byte in an entry's name");
    }
    return fail("no central directory");
}

bool TQZipArchive::walkCentralDirectory(uint64_t endRecord, uint64_t& entries, bool& nul) const
{
    unsigned char end[kEndRecordSize];
    if (!readAt(endRecord, end, sizeof end))
        return false;
    entries = little(end + 10, 2);
    uint64_t size = little(end + 12, 4);
    uint64_t offset = little(end + 16, 4);
    unsigned char locator[20];
    // A ZIP64 locator stands directly before the end record. When its signature is there, the
    // record it points to replaces all three values, and if that record cannot be read this
    // candidate fails.
    if (endRecord >= sizeof locator && readAt(endRecord - sizeof locator, locator, sizeof locator) &&
        little(locator, 4) == kZip64Locator) {
        unsigned char end64[56];
        if (!readAt(little(locator + 8, 8), end64, sizeof end64) || little(end64, 4) != kZip64EndRecord)
            return false;
        entries = little(end64 + 32, 8);
        size = little(end64 + 40, 8);
        offset = little(end64 + 48, 8);
    }
    // The directory must end at or before the end record, and each header takes at least 46 bytes,
    // so 460 bytes allow at most 10 entries. Tested before the allocation, which therefore never
    // exceeds the archive's own size.
    if (offset > endRecord || size > endRecord - offset || entries > size / kDirectoryHeaderSize)
        return false;
    std::vector<unsigned char> directory(static_cast<std::size_t>(size));
    if (!readAt(offset, directory.data(), directory.size()))
        return false;
    std::size_t at = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        // `at` never passes the directory's size, so this subtraction cannot wrap.
        if (directory.size() - at < kDirectoryHeaderSize || little(&directory[at], 4) != kDirectoryHeader)
            return false;
        const std::size_t nameSize = static_cast<std::size_t>(little(&directory[at + 28], 2));
        // The name, the extra field and the comment follow the fixed header; three 16-bit lengths
        // cannot overflow the sum.
        const std::size_t rest = nameSize + little(&directory[at + 30], 2) + little(&directory[at + 32], 2);
        if (directory.size() - at - kDirectoryHeaderSize < rest)
            return false;
        const unsigned char* name = &directory[at + kDirectoryHeaderSize];
        // Stays set once found, while the walk goes on, since the remaining headers must still
        // prove that this is a whole directory.
        nul = nul || std::find(name, name + nameSize, 0) != name + nameSize;
        at += kDirectoryHeaderSize + rest;
    }
    return true;
}

bool TQZipArchive::extractTo(const std::string& destination, std::atomic<uint64_t>& written,
                             const std::atomic<bool>& cancel)
{
    if (!m_zip)
        return fail("no archive");
    // Lives for this call only, so its handles are closed on every return.
    Writer writer(m_zip, m_error);
    if (!writer.openRoot(destination))
        return false;
    // Entries are written in the archive's order, so a later file of the same name replaces an
    // earlier one. The first failure ends the loop, and the files already renamed stay.
    for (const Entry& entry : m_entries)
        if (!(entry.directory ? writer.directory(entry) : writer.file(entry, written, cancel)))
            return false;
    // Reached only when every entry is written, so success also means that the flush succeeded.
    return writer.flush();
}

} // namespace TQEngine
