// Global's time, number, store, connection, node, markup, icon, screenshot and Lua hand-over operations, and the
// block writer of files.
#include "Global.h"

#include "ArmatureDataManager.h"
#include "BattleMessageProcessor.h"
#include "Director.h"
#include "RenderTexture.h"
#include "EffectFactory.h"
#include "EngineLog.h"
#include "FilterWord.h"
#include "FrameListener.h"
#include "JavaBridge.h"
#include "SaturatingCast.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "SharedInstance.h"
#include "SpriteFrameCache.h"
#include "StaticTable.h"
#include "TQAnimationFactory.h"
#include "TQDataTransThread.h"
#include "TQBaseScene.h"
#include "TQDirectory.h"
#include "TQFile.h"
#include "TQImage.h"
#include "TQInputStream.h"
#include "TQOutputStream.h"
#include "TQNode.h"
#include "TQPath.h"
#include "TQTextBox.h"
#include "TQUtf8.h"
#include "TextureCache.h"
#include "UpdateProcessor.h"
#include "UserInfoSnapshot.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// Gathers helper operations behind one shared object. Creating that object also registers a frame
// listener, and from then on each finished frame publishes m_userInfo together with the store
// path. Store names given to storePath and the analytics flags pass acceptStoreName first, so a
// refused name touches no file. The picture functions change the running scene for a moment, draw
// it into a texture and then put it back. Lua receives its list in two steps: setLuaTab keeps a
// copy, and getLuaTab writes that copy into a global table.
Global* Global::_singleton = nullptr;

namespace {
const unsigned int kBlockSize = 1024;

// The main server connection, made on first use.
TQDataTransThread* s_mainTrans = nullptr;

// Publishes the record once the frame's input, timers and scripts have run.
class PublishAfterEachFrame : public FrameListener {
public:
    void beginDraw() override {}
    void endDraw() override { Global::publishUserInfo(); }
};

PublishAfterEachFrame s_publisher;

// Making the singleton lets the Director publish its record after every frame.
struct SingletonPolicy : SharedInstancePolicy<Global> {
    static Global* create()
    {
        auto* global = new Global();
        Director::sharedDirector()->addFrameListener(&s_publisher);
        return global;
    }
};

// A store name stays inside the store: not empty, not absolute, no ".." component.
bool isStoreName(const char* name)
{
    if (!name || !*name || name[0] == '/')
        return false;
    // Compares whole components between slashes, so "a/../b" is refused while "a..b" and "..."
    // pass. An empty component, as in "a//b" or after a trailing slash, is accepted.
    for (const char* part = name; ; ) {
        const char* end = std::strchr(part, '/');
        size_t length = end ? static_cast<size_t>(end - part) : std::strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (!end)
            return true;
        part = end + 1;
    }
}

bool acceptStoreName(const char* name, const char* operation)
{
    if (isStoreName(name))
        return true;
    EngineLog::log("Global::%s: refused the store name \"%s\"", operation, name ? name : "");
    return false;
}

std::string flagFile(const char* event)
{
    // No separator is inserted, so the store path must already end in "/"; storePath relies on the
    // same.
    return TQPath::getSingleton()->m_storePath.toStdString() + event;
}

// Works on descriptors relative to the open directory, so no entry is reached through a link that
// replaced a directory meanwhile.
void sweepDirectory(int directoryFd, bool keepTopFiles)
{
    // fdopendir takes over the descriptor: closedir at the end closes it too, and only a failed
    // fdopendir leaves it to be closed by hand.
    DIR* directory = fdopendir(directoryFd);
    if (!directory) {
        ::close(directoryFd);
        return;
    }
    while (dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Directories are entered but not removed, so the tree itself stays. The child call passes
        // false because keepTopFiles spares the first level alone: with it true, "a.txt" stays and
        // "sub/b.txt" is deleted. A symbolic link is unlinked itself, since neither the stat nor
        // the open follows it.
        if (S_ISDIR(info.st_mode)) {
            int childFd = openat(directoryFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0)
                sweepDirectory(childFd, false);
        } else if (!keepTopFiles) {
            unlinkat(directoryFd, name, 0);
        }
    }
    closedir(directory);
}

struct LuaTabCall {
    const char* name;
    const std::vector<int>* list;
    bool isTable;
};

// Runs as a protected call, because the global lookup and the growing of the table can raise Lua
// errors. It returns no values to Lua and reports through call->isTable; whatever it leaves on its
// own stack is dropped when it returns.
int writeLuaTab(lua_State* state)
{
    LuaTabCall* call = static_cast<LuaTabCall*>(lua_touserdata(state, 1));
    lua_getglobal(state, call->name);
    call->isTable = lua_istable(state, -1);
    if (!call->isTable)
        return 0;
    const std::vector<int>& list = *call->list;
    for (size_t i = 0; i < list.size(); ++i) {
        lua_pushinteger(state, list[i]);
        // Lua arrays start at 1, so list[0] goes to index 1. Entries above the list's size keep
        // their old values.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    lua_pop(state, 1);
    return 0;
}
} // namespace

// Writes whole blocks first and then the remainder: 2500 bytes become 2 blocks of 1024 and a rest
// of 452 taken from offset 2048. A length of 0 succeeds before the pointers are looked at. After a
// false return, part of the bytes may already be written.
bool writeData(FILE* file, const char* bytes, unsigned int length)
{
    if (length == 0)
        return true;
    if (!file || !bytes)
        return false;
    const unsigned int blocks = length / kBlockSize;
    const unsigned int rest = length % kBlockSize;
    if (blocks > 0 && std::fwrite(bytes, kBlockSize, blocks, file) != blocks)
        return false;
    if (rest > 0 && std::fwrite(bytes + static_cast<size_t>(blocks) * kBlockSize, rest, 1, file) != 1)
        return false;
    return true;
}

bool writeFileData(const char* path, const char* bytes, unsigned int length)
{
    if (!path)
        return false;
    // Append mode: repeated calls extend the file, and a call with length 0 still creates it.
    FILE* file = std::fopen(path, "ab");
    if (!file)
        return false;
    bool written = writeData(file, bytes, length);
    // What stdio still buffers reaches the file only at the close; a failure there is a failed write.
    if (std::fclose(file) != 0)
        written = false;
    return written;
}

Global* Global::getSingleton() { return SharedInstance<Global, SingletonPolicy, &_singleton>::get(); }

int Global::fontSizeMake(int n)
{
    return saturatingCast<int>(engineScale() * static_cast<float>(n) * uiScale().y);
}

float Global::engineScale()
{
    return Director::sharedDirector()->getContentScaleFactor();
}

Global::Global() = default;

Global::~Global() = default;

// Wall-clock time, which can jump when the device clock is set. Fractions of a millisecond are
// cut: 5 seconds and 250999 microseconds give 5250.
long long Global::currentTimeInMS()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    return static_cast<long long>(now.tv_usec / 1000.0 + now.tv_sec * 1000.0);
}

std::string Global::lltoString(long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

int Global::displacement(int a, unsigned char n)
{
    // Shifting as unsigned keeps negative values and lost high bits well defined, and the
    // remainder keeps the count below 32, the limit for a 32-bit shift. For a = -1 and n = 33 the
    // count is 1 and the result is -2.
    return static_cast<int>(static_cast<uint32_t>(a) << (n % 32));
}

TQString Global::storePath(const TQString& sub)
{
    if (!acceptStoreName(sub.getData(), "storePath"))
        return TQString();
    // The result ends in "/" so that a file name can be appended directly. Asking for a path can
    // change the disk, because a missing directory is made here.
    TQString path = TQPath::getSingleton()->m_storePath + sub.getData() + "/";
    if (!TQDirectory::isDirectoryExists(path))
        TQDirectory::createDirectory(path);
    return path;
}

void Global::removeDir(const char* path, bool keepTopFiles)
{
    if (!path)
        return;
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        sweepDirectory(fd, keepTopFiles);
}

int Global::getAnalyticsAction(const char* event)
{
    if (!acceptStoreName(event, "getAnalyticsAction"))
        return 0;
    const std::string file = flagFile(event);
    // 0 stands alike for a refused name, a missing file and a file that gives no stream;
    // setAnalyticsAction writes a 1 there.
    if (!TQFile::isFileExists(file.c_str()))
        return 0;
    TQInputStream* stream = TQInputStream::streamWithFile(file.c_str());
    return stream ? stream->readInt() : 0;
}

void Global::setAnalyticsAction(const char* event)
{
    if (!acceptStoreName(event, "setAnalyticsAction"))
        return;
    TQOutputStream stream;
    stream.writeInt(1);
    stream.saveToFile(flagFile(event).c_str());
}

TQDataTransThread* Global::getMainTrans()
{
    return SharedInstance<TQDataTransThread, SharedInstancePolicy<TQDataTransThread>, &s_mainTrans>::get();
}

bool Global::initialization()
{
    StaticTable::getSingleton()->init(0);
    BattleMessageProcessor::getSingleton();
    return FilterWord::getSingleton()->Init();
}

void Global::finalization()
{
    TQDataTransThread* connection = getMainTrans();
    if (connection->isRunning())
        connection->stop();
    StaticTable::purgeSingleton();
    BattleMessageProcessor::purgeSingleton();
    EffectFactory::purgeSingleton();
    UpdateProcessor::purgeSingleton();
    updateToClearMemory(true, "", 0);
    FilterWord::purgeSingleton();
}

void Global::exitGame()
{
    finalization();
    Director::sharedDirector()->end();
    if (!JavaBridge::callStaticVoidMethod(JavaBridge::kActivityClassName, "exit", "()V"))
        EngineLog::write("exitGame: the activity's exit could not be called");
}

TQEngine::TQNode* Global::getNodeByID(const char* path, TQEngine::TQNode* start)
{
    if (!path)
        return nullptr;
    // Without a start node the search begins at the running scene's UI node. Each number is looked
    // up as a tag under the node found before it, so "3-1" means tag 3 and then tag 1 below it. A
    // missing step gives null, and so does a final node that is not a TQNode.
    SceneNode* node = start;
    if (!node) {
        TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::getRunningScene();
        node = scene ? scene->getUINode() : nullptr;
    }
    for (const auto& piece : TQString(path).split("-")) {
        if (!node)
            return nullptr;
        node = node->getChildByTag(static_cast<int>(piece.second));
    }
    return dynamic_cast<TQEngine::TQNode*>(node);
}

// Returns the longest line in bytes once the markup is taken out; of equally long lines the first
// wins. "*" drops itself and the next two bytes, "_" ends a line, and "#" stays while a "(...)"
// right after it is dropped and adds one to count, which is not reset here. "*05ab_c#(12)de" gives
// the lines "ab" and "c#de", so the result is "c#de" and count grows by 1. Null text gives an
// empty string.
const char* Global::getPureStr(const char* text, int* count)
{
    enum class Mode { Normal, AfterHash, InGroup };
    std::string longest;
    std::string line;
    const auto endLine = [&longest, &line] {
        if (line.size() > longest.size())
            longest = line;
        line.clear();
    };
    const size_t size = text ? std::strlen(text) : 0;
    Mode mode = Mode::Normal;
    for (size_t at = 0; at < size;) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '*') {
            at = std::min(size, at + 3);
            continue;
        }
        if (byte == '_') {
            endLine();
            ++at;
            continue;
        }
        if (byte == '#') {
            line += '#';
            mode = Mode::AfterHash;
            ++at;
            continue;
        }
        if (mode == Mode::AfterHash) {
            mode = byte == '(' ? Mode::InGroup : Mode::Normal;
            if (mode == Mode::InGroup) {
                ++at;
                continue;
            }
        }
        if (mode == Mode::InGroup) {
            if (byte == ')') {
                mode = Mode::Normal;
                if (count)
                    ++*count;
            }
            ++at;
            continue;
        }
        // Copies a whole UTF-8 character at a time. The length is cut at the end of the text, so a
        // truncated last character causes no read past the terminator.
        const size_t length = std::min(TQUtf8::leadLength(byte), size - at);
        line.append(text + at, length);
        at += length;
    }
    // The last line has no "_" behind it and would be missed without this call.
    endLine();
    return TQString::stringWithTQString(TQString(longest))->getData();
}

namespace {
// Icon frame sizes in design units.
unsigned int iconWidth(unsigned int id) { return id / 10000 % 100; }
// The id carries its frame size in decimal digits: the last two are ignored here, the next two are
// the height and the two before those the width. 10806400 gives height 64 and width 80.
unsigned int iconHeight(unsigned int id) { return id / 100 % 100; }

// The scene's picture within a render texture of the size, saved under the name; a size too small or too
// large for a texture saves nothing.
void renderSceneToFile(TQEngine::TQBaseScene* scene, const Size& pixels, const char* file,
                       const std::function<void()>& beforeVisit)
{
    RenderTexture* target = RenderTexture::create(saturatingCast<int>(pixels.width),
                                                  saturatingCast<int>(pixels.height), Texture::PixelFormatRGBA8888);
    if (!target)
        return;
    // beforeVisit runs with the target already active and only when a target exists, so a failed
    // creation leaves the scene as it was.
    target->begin();
    beforeVisit();
    scene->visit();
    target->end();
    target->saveToFile(file);
}
} // namespace

const char* Global::getImgPathByIcon(unsigned int id)
{
    // "icon/" and ".png" leave 9 bytes of the 18 for the id; a cut name is no icon's. The id is written
    // unsigned: as a signed number an id above 2147483647 would name a short negative icon ("icon/-1.png").
    char name[19];
    int length = std::snprintf(name, sizeof name, "icon/%u.png", id);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name)
        return nullptr;
    TQString* path = TQPath::getResourceFile(name);
    return path ? path->getData() : nullptr;
}

Rect Global::getRectByIcon(unsigned int id, int index)
{
    // Frames lie side by side in one strip, so index moves only x. At a UI scale of 1, id 10806400
    // and index 2 give x = 160 * 750 / 640 = 187.5, width 93.75 and height 75.
    const Point s = uiScale();
    const auto width = static_cast<float>(iconWidth(id));
    const auto height = static_cast<float>(iconHeight(id));
    // The product in 64 bits: a large index never wraps, a negative one lies left of the strip.
    const auto offset = static_cast<float>(static_cast<long long>(iconWidth(id)) * index);
    return Rect(s.x * offset * 750 / 640, 0, s.x * width * 750 / 640, s.y * height * 750 / 640);
}

TQEngine::TQImage* Global::getImageByIcon(unsigned int id, int index)
{
    const char* path = getImgPathByIcon(id);
    return path ? TQEngine::TQImage::imageWithFile(path, getRectByIcon(id, index)) : nullptr;
}

TQEngine::TQImage* Global::getImageByIcon(unsigned int id)
{
    const char* path = getImgPathByIcon(id);
    return path ? TQEngine::TQImage::imageWithFile(path) : nullptr;
}

void Global::saveScreenshot(const char* file)
{
    if (!file || !*file)
        return;
    TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::getRunningScene();
    if (!scene)
        return;
    Director* director = Director::sharedDirector();
    // Kept because the callback below moves the anchor to the corner for drawing; it is put back
    // afterwards, also when nothing was drawn.
    const Point anchor = scene->getAnchorPoint();
    TQEngine::TQImage* watermark = nullptr;
    renderSceneToFile(scene, director->getWinSizeInPixels(), file, [&] {
        scene->setAnchorPoint(Point(0, 0));
        if (TQString* path = TQPath::getResourceFile("img/img153.png"))
            watermark = TQEngine::TQImage::imageWithFile(path->getData());
        if (watermark) {
            watermark->setAnchorPoint(Point(1, 0));
            watermark->setPosition(Point(director->getWinSize().width, 0));
            scene->getUINode()->addChild(watermark, getMaxInt());
        }
    });
    scene->setAnchorPoint(anchor);
    // The watermark belongs to the saved picture alone, so it leaves the scene right after
    // drawing. It is null when its resource or image was not found, or when there was no render
    // target.
    if (watermark)
        watermark->removeFromParentAndCleanup(true);
}

void Global::saveImageContent(const char* imageFile, const char* text, const char* outputFile)
{
    if (!imageFile || !text || !outputFile || !*imageFile || !*outputFile)
        return;
    TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::getRunningScene();
    if (!scene)
        return;
    TQEngine::TQImage* image = TQEngine::TQImage::imageWithFile(imageFile);
    if (!image)
        return;
    // The image has to hang in the running scene because renderSceneToFile visits the whole scene.
    // Its caption is its child, so the removal at the end takes both out together.
    scene->getUINode()->addChild(image, getMaxInt());
    TQEngine::TQTextBox* box = TQEngine::TQTextBox::boxWithWidthHeightFont(
        saturatingCast<unsigned int>(image->getContentSize().width),
        saturatingCast<unsigned int>(uiScale().y * 65 * 750 / 640), kDefaultFontName,
        static_cast<float>(fontSizeMake(22)));
    if (box) {
        // A caption: the text is laid as it stands, in white, by no markup parser.
        box->setText(text, Color4B(255, 255, 255, 255));
        box->setPosition(Point(0, 0));
        image->addChild(box);
    }
    renderSceneToFile(scene, image->getContentSizeInPixels(), outputFile, [] {});
    image->removeFromParentAndCleanup(true);
}

bool Global::isExistSpecialCharacters(const char* text)
{
    // A byte outside the ASCII letters and digits is enough, so "a b", "a_b" and any text with a
    // Chinese character give true, while null and empty text give false.
    if (!text)
        return false;
    for (; *text; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        const bool digit = byte >= '0' && byte <= '9';
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (!digit && !letter)
            return true;
    }
    return false;
}

void Global::updateToClearMemory(bool flag, const char*, float)
{
    if (!flag)
        return;
    // Each step frees what only the one before it held: animation groups hold their pictures, the armature
    // runtime's display sheets hold frames, frames hold their textures.
    TQAnimationFactory::getSingleton()->removeUnusedPlistAnimationGroup();
    ArmatureDataManager::sharedArmatureDataManager()->removeUnusedSheets();
    SpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
    TextureCache::sharedTextureCache()->removeUnusedTextures();
}

void Global::platformLog(const char* text)
{
    EngineLog::log("D/ANDROID_LOG: %s", text ? text : "");
}

void Global::setLuaTab(const std::vector<int>& list)
{
    // Copied, so the caller's vector may go away before getLuaTab is called.
    m_luaTab = list;
}

int Global::getLuaTab(const char* name)
{
    ScriptEngine* engine = ScriptEngineManager::current();
    lua_State* state = engine ? engine->luaState() : nullptr;
    if (!state || !name)
        return 0;
    LuaTabCall call {name, &m_luaTab, false};
    // A non-zero result leaves the error message on the Lua stack; it is logged first and then
    // popped, so the stack keeps its height.
    if (lua_cpcall(state, writeLuaTab, &call) != 0) {
        EngineLog::log("Global::getLuaTab(%s): %s", name, lua_isstring(state, -1) ? lua_tostring(state, -1) : "error");
        lua_pop(state, 1);
        return 0;
    }
    if (!call.isTable) {
        EngineLog::log("Global::getLuaTab: the global \"%s\" is not a table", name);
        return 0;
    }
    return 1;
}

void Global::publishUserInfo()
{
    // Reads the pointer itself instead of calling getSingleton, so publishing does not create the
    // object.
    if (!_singleton)
        return;
    // The store is only named here once something set it up; publishing never makes the path service.
    // This runs after every frame: the store path goes by reference, so a frame allocates nothing for it.
    static const std::string kNoStore;
    TQPath* paths = TQPath::_singleton;
    UserInfoSnapshot::publish(_singleton->m_userInfo, paths ? paths->m_storePath.toStdString() : kNoStore);
}
