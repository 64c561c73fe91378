// Font names to font files, and the FreeType faces opened from them.
#pragma once

#include "SharedInstance.h"

#include <map>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

class FontLibrary {
public:
    static FontLibrary* shared();
    static void purgeShared();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The resource holding the font table, read at the first look-up ("name = file" lines; '#' starts a
    // comment). Entries of the table replace the built-in ones; the host's setFontFile replaces both.
    static constexpr const char* tableResource = "fonts/fonts.txt";
    // The folder a relative file name is looked for in when no resource root holds it.
    static constexpr const char* systemFontDirectory = "/usr/share/fonts/truetype/dejavu";

    // Maps a name to a font file: an absolute path, or a name relative to the resource roots or the
    // system font folder. An empty file removes the name.
    void setFontFile(const std::string& fontName, const std::string& file);
    // Reads "name = file" lines; answers false when the text holds a line it cannot read (nothing is
    // taken from it then).
    bool loadFontTable(const std::string& text);
    // The full path of the font file a name maps to, or "" when it maps to nothing or the file is missing.
    std::string fontFileFor(const std::string& fontName);

    // The face of the name's font file, opened once; null when the name maps to nothing or the file is
    // not a font. Main thread only.
    FT_Face faceFor(const std::string& fontName);
    // Sets a face of this library to a pixel size, unless it is at that size already (a size change runs
    // the font's hinting set-up again); false when FreeType refuses it.
    bool usePixelSize(FT_Face face, unsigned int pixelSize);
    // A pixel size a face can be set to: the rounded size, at least 1 and at most maxPixelSize.
    static unsigned int pixelSizeFor(float fontSize);
    static constexpr unsigned int maxPixelSize = 512;

private:
    friend struct SharedInstancePolicy<FontLibrary>;
    FontLibrary();
    void readTableOnce();
    std::string locate(const std::string& fontName) const;

    FT_Library m_library = nullptr;
    std::map<std::string, std::string> m_names;
    std::map<std::string, std::string> m_hostNames;
    std::map<std::string, FT_Face> m_faces; // by full path; null for a file that is no font
    std::map<std::string, std::string> m_resolved; // name to full path, until the names change
    std::map<FT_Face, unsigned int> m_sizes;       // the pixel size each face is set to
    bool m_tableRead = false;
};
