// The resource path service: the download, installed-resource and store directories and the language.
#pragma once

#include "SharedInstance.h"
#include "TQString.h"

// Sets the roots of the engine's PathResolver, so FileUtils and TQPath resolve every name alike.
// Created on first use and never deleted; used on the main thread.
class TQPath {
public:
    static TQPath* _singleton;
    static TQPath* getSingleton();

    // The full path of an existing resource as a new autoreleased string, or null when it is
    // missing or the name is absolute or has a ".." component. The download directory is searched
    // first, then the installed resources, then the store. A non-null directory is put before the
    // name ("directory/name").
    static TQString* getResourceFile(const char* directory, const char* name);
    static TQString* getResourceFile(const char* name) { return getResourceFile(nullptr, name); }
    // The same, retained: the caller releases it.
    static TQString* getResourceFileR(const char* directory, const char* name);
    static TQString* getResourceFileR(const char* name) { return getResourceFileR(nullptr, name); }

    // Each directory is kept ending in "/"; an empty one clears that root. The store and download
    // directories are created when missing, since the program writes there.
    void setResourcePath(const char* directory);
    void setStorePath(const char* directory);
    void setDownloadPath(const char* directory);

    // The per-user data folder that the default store and download directories lie in:
    // $XDG_DATA_HOME/qelclient, else $HOME/.local/share/qelclient, else /tmp/qelclient-<uid>.
    static std::string defaultDataDirectory();

    // Read directly; changed only through the setters above so the resolver follows.
    const TQString& m_storePath;
    const TQString& m_downloadPath;
    const TQString& m_resourcePath;
    // The player's language ("en" at launch); widgets test it for word-wise layout.
    TQString m_language;

private:
    friend struct SharedInstancePolicy<TQPath>;
    // Adopts the roots the resolver already has; a missing store or download root gets its default.
    TQPath();
    TQPath(const TQPath&) = delete;
    TQPath& operator=(const TQPath&) = delete;

    TQString m_storeValue;
    TQString m_downloadValue;
    TQString m_resourceValue;
};
