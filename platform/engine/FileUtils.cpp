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

unsigned char* FileUtils::getFileData(const char* path, const char* mode, unsigned long* size) const
{
    if (size)
        *size = 0;
    if (!path || !mode || mode[0] != 'r')
        return nullptr;
    std::string full = fullPathForFilename(path);
    if (full.empty())
        return nullptr;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(full.c_str(), "rb"), &std::fclose);
    if (!file)
        return nullptr;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    long length = std::ftell(file.get());
    if (length < 0 || static_cast<unsigned long>(length) > m_maxFileSize) {
        if (length >= 0)
            EngineLog::log("FileUtils: %s is larger than the %lu-byte cap", path, m_maxFileSize);
        return nullptr;
    }
    std::rewind(file.get());
    // One spare byte keeps a zero after the content for readers that treat it as text.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<size_t>(length) + 1]);
    size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(length), file.get());
    if (got != static_cast<size_t>(length))
        return nullptr;
    buffer[got] = 0;
    if (size)
        *size = static_cast<unsigned long>(got);
    return buffer.release();
}

StringObjectDictionary* FileUtils::dictionaryWithContentsOfFile(const char* path) const
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(getFileData(path, "rb", &size));
    if (!data)
        return nullptr;
    return PropertyList::dictionaryFromData(reinterpret_cast<const char*>(data.get()), size);
}
