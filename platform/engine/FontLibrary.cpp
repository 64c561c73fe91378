// The font table and FreeType faces.
#include "FontLibrary.h"

#include "EngineLog.h"
#include "FileUtils.h"
#include "KeyValueLines.h"
#include "PathResolver.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {
using Instance = SharedInstance<FontLibrary>;

// Follows symbolic links; a folder or a missing path answers false.
bool isFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

FontLibrary* FontLibrary::shared() { return Instance::get(); }

void FontLibrary::purgeShared() { Instance::purge(); }

FontLibrary::FontLibrary()
{
    if (FT_Init_FreeType(&m_library) != 0) {
        EngineLog::log("FontLibrary: FreeType cannot start");
        // With a null library faceFor answers null, while names can still be mapped to files.
        m_library = nullptr;
    }
    m_names["ArialRoundedMTBold"] = "DejaVuSans-Bold.ttf";
}

FontLibrary::~FontLibrary()
{
    // Faces belong to the library, so they are closed before it. Null entries stand for files that
    // could not be used.
    for (auto& entry : m_faces)
        if (entry.second)
            FT_Done_Face(entry.second);
    if (m_library)
        FT_Done_FreeType(m_library);
}

void FontLibrary::setFontFile(const std::string& fontName, const std::string& file)
{
    m_hostNames[fontName] = file; // an empty file hides the name from the table too
    // Cached paths may come from the old mapping. Open faces can stay, since they are keyed by
    // path and not by name.
    m_resolved.clear();
}

bool FontLibrary::loadFontTable(const std::string& text)
{
    std::vector<KeyValueLine> lines;
    if (!parseKeyValueLines(text, &lines))
        return false;
    // All lines are checked before any is stored, so a bad one leaves m_names as it was.
    for (const auto& line : lines)
        if (line.first.empty())
            return false;
    for (const auto& line : lines)
        m_names[line.first] = line.second;
    m_resolved.clear();
    return true;
}

void FontLibrary::readTableOnce()
{
    if (m_tableRead)
        return;
    // Set before the read, so a missing or unreadable table is not tried again at each look-up.
    m_tableRead = true;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(tableResource, "rb", &size));
    if (data && !loadFontTable(std::string(reinterpret_cast<char*>(data.get()), size)))
        EngineLog::log("FontLibrary: %s has a line that is not \"name = file\"; it is ignored", tableResource);
}

std::string FontLibrary::fontFileFor(const std::string& fontName)
{
    readTableOnce();
    auto known = m_resolved.find(fontName);
    if (known != m_resolved.end())
        return known->second;
    std::string path = locate(fontName);
    // Only successes are cached; a file that was missing is looked for again at the next call.
    if (!path.empty())
        m_resolved[fontName] = path;
    return path;
}

std::string FontLibrary::locate(const std::string& fontName) const
{
    auto host = m_hostNames.find(fontName);
    std::string file;
    // A host entry wins even when its file is empty, which is how a name is hidden from the table.
    if (host != m_hostNames.end())
        file = host->second;
    else if (m_names.count(fontName))
        file = m_names.at(fontName);
    if (file.empty())
        return std::string();
    if (PathResolver::isAbsolute(file))
        return isFile(file) ? file : std::string();
    // Checked before the name is joined to any folder, as the system path below is plain
    // concatenation.
    if (!PathResolver::isSafeRelativeName(file))
        return std::string();
    std::string resolved = PathResolver::shared().resolve(file);
    if (!resolved.empty())
        return resolved;
    std::string system = std::string(systemFontDirectory) + "/" + file;
    return isFile(system) ? system : std::string();
}

// Goes from name to path to face. Names that share a file share one face, and with it the current
// pixel size, so set the size through usePixelSize before using the face.
FT_Face FontLibrary::faceFor(const std::string& fontName)
{
    if (!m_library)
        return nullptr;
    std::string path = fontFileFor(fontName);
    if (path.empty())
        return nullptr;
    auto it = m_faces.find(path);
    if (it != m_faces.end())
        return it->second;
    FT_Face face = nullptr;
    // Index 0 opens the first face in the file. Fonts with only fixed bitmap sizes are refused.
    if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
        EngineLog::log("FontLibrary: %s is not a usable font", path.c_str());
        if (face)
            FT_Done_Face(face);
        face = nullptr;
    }
    // Failures are stored as null too, so a bad file is opened and logged once.
    m_faces[path] = face;
    return face;
}

bool FontLibrary::usePixelSize(FT_Face face, unsigned int pixelSize)
{
    auto it = m_sizes.find(face);
    if (it != m_sizes.end() && it->second == pixelSize)
        return true;
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        // After a failure the recorded size can no longer be relied on; forgetting it makes the
        // next call set the size anew.
        m_sizes.erase(face);
        return false;
    }
    m_sizes[face] = pixelSize;
    return true;
}

unsigned int FontLibrary::pixelSizeFor(float fontSize)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 1.
    if (!(fontSize >= 1))
        return 1;
    // Capping before rounding keeps infinity and huge values away from lround.
    if (fontSize >= static_cast<float>(maxPixelSize))
        return maxPixelSize;
    // Halves round up here: 12.5 gives 13.
    return static_cast<unsigned int>(std::lround(fontSize));
}
