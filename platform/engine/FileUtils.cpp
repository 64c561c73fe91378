// Whole-file reads through the resolver.
#include "FileUtils.h"

#include "EngineLog.h"
#include "PathResolver.h"
#include "PropertyList.h"
#include "SharedInstance.h"

#include <cstdio>
#include <memory>

// The background loaders' worker reads files through the shared instance too.
FileUtils* FileUtils::sharedFileUtils() { return LockedSharedInstance<FileUtils>::get(); }

void FileUtils::purgeFileUtils() { LockedSharedInstance<FileUtils>::purge(); }

std::string FileUtils::fullPathForFilename(const char* name) const
{
    if (!name)
        return std::string();
    return PathResolver::shared().resolve(name);
}

namespace {
using OpenFile = std::unique_ptr<FILE, int (*)(FILE*)>;

// The file a name resolves to, open at its start, with its length; a null file when it cannot be opened
// or measured, or is longer than the cap (logged).
OpenFile openWhole(const std::string& full, const char* name, unsigned long cap, size_t* length)
{
    OpenFile none(nullptr, &std::fclose);
    if (full.empty())
        return none;
    OpenFile file(std::fopen(full.c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return none;
    long size = std::ftell(file.get());
    if (size < 0 || static_cast<unsigned long>(size) > cap) {
        if (size >= 0)
            EngineLog::log("FileUtils: %s is larger than the %lu-byte cap", name, cap);
        return none;
    }
    std::rewind(file.get());
    *length = static_cast<size_t>(size);
    return file;
}
} // namespace

unsigned char* FileUtils::getFileData(const char* path, const char* mode, unsigned long* size) const
{
    if (size)
        *size = 0;
    if (!path || !mode || mode[0] != 'r')
        return nullptr;
    size_t length = 0;
    OpenFile file = openWhole(fullPathForFilename(path), path, m_maxFileSize, &length);
    if (!file)
        return nullptr;
    // One spare byte keeps a zero after the content for readers that treat it as text.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[length + 1]);
    size_t got = std::fread(buffer.get(), 1, length, file.get());
    if (got != length)
        return nullptr;
    buffer[got] = 0;
    if (size)
        *size = static_cast<unsigned long>(got);
    return buffer.release();
}

bool FileUtils::readFileData(const char* path, std::vector<unsigned char>* bytes) const
{
    bytes->clear();
    size_t length = 0;
    OpenFile file = path ? openWhole(fullPathForFilename(path), path, m_maxFileSize, &length) : OpenFile(nullptr, &std::fclose);
    if (!file)
        return false;
    bytes->resize(length);
    if (std::fread(bytes->data(), 1, length, file.get()) != length) {
        bytes->clear();
        return false;
    }
    return true;
}

StringObjectDictionary* FileUtils::dictionaryWithContentsOfFile(const char* path) const
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(getFileData(path, "rb", &size));
    if (!data)
        return nullptr;
    return PropertyList::dictionaryFromData(reinterpret_cast<const char*>(data.get()), size);
}
