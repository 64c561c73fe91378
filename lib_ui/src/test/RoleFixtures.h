// What the map-character tests share: a stage with the frame-animation fixtures and a recording script engine,
// a group of 260 frames, map scenes from rows of cells, and a role that counts its own destruction.
#pragma once

#include "AnimationStage.h"
#include "RecordingScriptEngine.h"
#include "TQMainScene.h"
#include "TQRole.h"

#include <string>
#include <vector>

// Group 7: animation 1, 260 frames of 0.1 s that cycle through strip.png's four frames.
constexpr int kLongGroup = 7;

inline void writeLongGroup(const TempResourceRoots& roots)
{
    std::string frames;
    for (int i = 0; i < 260; ++i)
        frames += "<dict><key>rect</key><string>{{" + std::to_string(i % 4 * 64) + ",0},{64,32}}</string></dict>";
    roots.writeResource(std::string(TQAnimationFactory::kFolder) + "7.plist",
                        "<plist><dict><key>animations</key><dict><key>1</key><dict><key>picture</key>"
                        "<string>strip.png</string><key>frameDuration</key><real>0.1</real><key>frames</key><array>" +
                            frames + "</array></dict></dict></dict></plist>");
}

struct RoleStage : AnimationStage {
    explicit RoleStage(float contentScale = 1) : AnimationStage(contentScale) { writeLongGroup(roots); }
    RecordingScriptEngine script;
};

// A map scene of square cells of the size from rows of '.' and '#', its scene as large as its cells.
inline TQMainScene* mapScene(const std::vector<std::string>& rows, int cell = 24)
{
    const int columns = static_cast<int>(rows[0].size());
    const int count = static_cast<int>(rows.size());
    std::string text = "cell " + std::to_string(cell) + " " + std::to_string(cell) + "\ncells " +
                       std::to_string(columns) + " " + std::to_string(count) + "\nscene " +
                       std::to_string(columns * cell) + " " + std::to_string(count * cell) + "\n";
    for (const std::string& row : rows)
        text += row + "\n";
    TQMainScene* scene = TQMainScene::scene();
    return scene->loadMapText(text, "test") ? scene : nullptr;
}

// A role that counts the roles of its kind destroyed and records where each step of a walk goes.
class CountingRole : public TQEngine::TQRole {
public:
    static CountingRole* create()
    {
        auto* role = new CountingRole();
        role->autorelease();
        return role;
    }
    ~CountingRole() override { ++destroyed(); }
    static int& destroyed()
    {
        static int count = 0;
        return count;
    }
    void willSetPosition(const Point& point) override { steps.push_back(point); }
    void beginMove() override { ++begins; }
    void endMove() override { ++ends; }

    std::vector<Point> steps;
    int begins = 0;
    int ends = 0;
};
