// The application core's utility singleton: the player's record, time and number helpers, the store's
// subfolders and flag files, the server connection, and the hand-over of an int list to a Lua table.
#pragma once

#include "EngineObject.h"
#include "Geometry.h"
#include "PlatformType.h"
#include "TQString.h"
#include "UiMetrics.h"
#include "_userInfo_.h"

#include <cstdio>
#include <string>
#include <vector>

class TQDataTransThread;

namespace TQEngine {
class TQImage;
class TQNode;
} // namespace TQEngine

// Appends the bytes to the file, creating it: whole blocks of 1024 bytes in one write, then the rest.
// False when the file cannot be opened, a write comes up short or the data cannot be flushed; a length
// of 0 writes nothing and answers true.
bool writeFileData(const char* path, const char* bytes, unsigned int length);
// The same block writes on a file the caller opened and keeps open; false on a short write.
bool writeData(FILE* file, const char* bytes, unsigned int length);

// Every operation belongs to the main thread. Native code uses only the singleton; scripts may make
// further objects of their own. Threads other than the main thread read the record through
// UserInfoSnapshot, never through m_userInfo.
class Global : public EngineObject {
public:
    static Global* _singleton;
    // The singleton, created on first use. Creating it lets the Director publish its record after
    // every frame (UserInfoSnapshot).
    static Global* getSingleton();

    Global();
    ~Global() override;

    virtual bool getisInitLua() { return m_isInitLua; }
    virtual void setisInitLua(bool initLua) { m_isInitLua = initLua; }

    // A copy of uiScale().
    static Point scale() { return uiScale(); }
    // The font size for n design points: (content scale * n) * s, truncated toward zero and held to
    // the int range.
    static int fontSizeMake(int n);
    // The Director's content scale factor.
    static float engineScale();
    static const char* getDefaultFontName() { return kDefaultFontName; }
    // Wall-clock milliseconds.
    static long long currentTimeInMS();
    // "%lld" of the value.
    static std::string lltoString(long long value);
    static int getMaxInt() { return 2147483647; }
    // a shifted left by n modulo 32, on the bits of a, so no shift overflows.
    static int displacement(int a, unsigned char n);
    static int digitalWith(int a, int b) { return a & b; }
    static int digitalOr(int a, int b) { return a | b; }
    static int getRuningPlatform() { return PlatformTypeAndroid; }

    // The store directory's subfolder "sub/", created when missing. A name that is empty, absolute or
    // holds a ".." component is refused with a log line and gives an empty text.
    static TQString storePath(const TQString& sub);
    // Removes every file below path, keeping the files directly inside it when keepTopFiles is set;
    // directories stay. Symbolic links are removed as links and never followed, also at the top.
    static void removeDir(const char* path, bool keepTopFiles);
    // The once-only flag of an analytics event: a file named by the store directory followed by the
    // event name. A refused name (as for storePath) reads 0 and is never written.
    static int getAnalyticsAction(const char* event);
    static void setAnalyticsAction(const char* event);

    // The one server connection, created on first use and never deleted.
    static TQDataTransThread* getMainTrans();

    // Starts the game's services: the design tables (a table loaded already is not read again), the battle
    // processor and the sensitive-word list, each made when absent. True when the word list was read.
    static bool initialization();
    // Shuts them down: stops the server connection when it runs, then deletes the design tables, the battle
    // processor, the effect factory, the update processor, the unused pictures and the word filter, each
    // when it exists. A later initialization starts them afresh.
    static void finalization();
    // Shuts the services down, ends the Director and calls the activity class's static exit, when the Java
    // side has it.
    static void exitGame();

    // The node reached from start (the running scene's UI node when null) through the child tags of the
    // path's "-"-separated pieces, each read as a decimal number (0 without digits, held to the int range).
    // Null for a null path, a missing child, no running scene, or a node reached that is no widget.
    static TQEngine::TQNode* getNodeByID(const char* path, TQEngine::TQNode* start);
    // The plain form of the marked-up text's longest "_"-line, for measuring it: colour codes ("*" and the two
    // bytes after it) left out, "#" kept and a group "#(...)" after it left out, each group's ")" counted in
    // *count when count is not null. A "_" ends a line wherever it stands, also inside a group. Of lines of
    // equal byte length the earlier wins. The answer is an autoreleased string's text, valid for the frame; a
    // null text gives "".
    static const char* getPureStr(const char* text, int* count);

    // Icon ids carry the frame size of their horizontal strip: the two decimal digits above the ten-thousands
    // give the width, the two above the hundreds the height, in design units.
    // The full path of "icon/<id>.png", valid until the end of the frame; null when missing, and for ids of
    // more than 9 digits, whose names do not fit the icon name's 18 bytes.
    static const char* getImgPathByIcon(unsigned int id);
    // Frame index of the id's strip in display units: x = index * width, y = 0.
    static Rect getRectByIcon(unsigned int id, int index);
    // The icon cut to getRectByIcon(id, index), or the whole icon; autoreleased, null when the icon is missing.
    static TQEngine::TQImage* getImageByIcon(unsigned int id, int index);
    static TQEngine::TQImage* getImageByIcon(unsigned int id);

    // The running game scene as a PNG of the window's pixel size, with the watermark "img/img153.png" (when
    // it loads) in the bottom-right corner. The name follows RenderTexture's rules: a relative name lies in
    // the store directory. Nothing for a null or empty name or without a running game scene; the scene is
    // left as it was.
    static void saveScreenshot(const char* file);
    // The image with the text laid on it as it stands, in white (the default font at fontSizeMake(22), in a
    // box of the image's width and 65 design units high), drawn with the running game scene below it and
    // saved as a PNG of the image's pixel size under the output name (RenderTexture's rules). Nothing unless
    // a game scene runs, the image loads and both names are non-empty; an empty text is allowed. The scene
    // keeps nothing of it.
    static void saveImageContent(const char* imageFile, const char* text, const char* outputFile);
    // True at the first byte that is neither an ASCII digit nor an ASCII letter; false for null or empty.
    static bool isExistSpecialCharacters(const char* text);

    // With flag set, drops the frame-animation groups no animation uses, the armature runtime's unused display
    // sheets, then the sprite frames and then the textures that nobody but their cache holds; the text and the
    // number are not used.
    static void updateToClearMemory(bool flag, const char* text, float value);
    static void dumpCachedTextureInfo(float) {}
    static void removeAllWindow() {}
    // One Android log line at debug priority with the tag "ANDROID_LOG".
    static void platformLog(const char* text);

    // Keeps a copy of the list for getLuaTab.
    void setLuaTab(const std::vector<int>& list);
    // Writes the kept list into the Lua global table of that name as t[1..n] (other entries stay) on
    // the installed script engine's state, and answers 1. Answers 0, writing nothing, when there is no
    // Lua state, the global is not a table or Lua reports an error.
    int getLuaTab(const char* name);

    // Publishes the singleton's record and the store directory for the Android threads (UserInfoSnapshot).
    static void publishUserInfo();

    _userInfo_ m_userInfo;

private:
    bool m_isInitLua = false;
    std::vector<int> m_luaTab;
};
