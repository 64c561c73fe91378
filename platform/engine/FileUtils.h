// Whole-file reads of resource files, with names resolved through the PathResolver.
#pragma once

#include "ObjectDictionary.h"

#include <string>
#include <vector>

class FileUtils {
public:
    static FileUtils* sharedFileUtils();
    static void purgeFileUtils();

    // The whole file, in a buffer the caller frees with delete[]; null and *size 0 when the file is
    // missing, refused by the resolver, unreadable, or larger than the size cap. Only read modes.
    unsigned char* getFileData(const char* path, const char* mode, unsigned long* size) const;
    // The same bytes into a vector (its room kept, so a reader of many files can reuse one); false, with
    // the vector empty, where getFileData answers null.
    bool readFileData(const char* path, std::vector<unsigned char>* bytes) const;
    // An XML property list with a dictionary root, read through PropertyList: autoreleased, or null when
    // the file cannot be read or is not such a list.
    StringObjectDictionary* dictionaryWithContentsOfFile(const char* path) const;
    // The full path of an existing file for a relative or absolute name, or "".
    std::string fullPathForFilename(const char* name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name.c_str()).empty(); }

    void setMaxFileSize(unsigned long bytes) { m_maxFileSize = bytes; }
    unsigned long maxFileSize() const { return m_maxFileSize; }

private:
    unsigned long m_maxFileSize = 64ul * 1024 * 1024;
};
