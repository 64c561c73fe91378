// One frame-animation group file as read: per animation id its picture, frame duration, placement rule and
// frames. A picture is loaded at the first animation made from it and kept as long as the group.
//
// The file is an XML property list (the form Python's plistlib writes):
//
//   <dict>
//     <key>animations</key>
//     <dict>
//       <key>58010</key>                        the animation id, a whole number
//       <dict>
//         <key>picture</key>  <string>spinner.png</string>
//         <key>frameDuration</key>  <real>0.08</real>
//         <key>useFrameRect</key>  <true/>
//         <key>frames</key>
//         <array>
//           <dict>
//             <key>rect</key>  <string>{{0,0},{64,64}}</string>
//             <key>sourceSize</key>  <string>{64,64}</string>
//             <key>offset</key>  <string>{0,0}</string>
//           </dict>
//           ...
//
// `picture` is a name beside the group file: a PNG, or a sprite-sheet property list (".plist") whose frames the
// entries name with `name` instead of `rect` (rectangle, rotation, source size and offset then come from the
// sheet). `rect` is the frame in the picture's pixels (y downwards); `sourceSize` the untrimmed size (default:
// the rectangle's); `offset` the trimmed picture's centre from the source's centre, y upwards (default 0, 0).
// `frameDuration` is in seconds; `useFrameRect` (default true) says whether the frame itself stands on the
// animation's position, or its source box does with the frame inside it at its offset.
#pragma once

#include "EngineObject.h"
#include "Geometry.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class Texture;

class TQAnimationGroup : public EngineObject {
public:
    struct Frame {
        // In the picture's pixels. rect is upright; a rotated sheet frame lies in the picture turned a quarter
        // clockwise, as (x, y, rect height, rect width).
        Rect rect;
        bool rotated = false;
        Size sourceSize;
        Point offset;
        // The sheet frame's name, for a sheet picture.
        std::string sheetFrame;
    };
    struct Animation {
        std::string picture;
        float frameDuration = 0;
        bool useFrameRect = true;
        std::vector<Frame> frames;
        // Null until the picture has loaded; one reference while the group lives.
        Texture* texture = nullptr;
    };

    // A new group (one reference) from the file's bytes, or null with a log line naming what is wrong; `name`
    // is the file's name for that line.
    static TQAnimationGroup* createWithData(const char* data, std::size_t size, const std::string& name);

    TQAnimationGroup() = default;
    TQAnimationGroup(const TQAnimationGroup&) = delete;
    TQAnimationGroup& operator=(const TQAnimationGroup&) = delete;
    ~TQAnimationGroup() override;

    // The animation of the id, or null when the group has none.
    const Animation* animation(unsigned int id) const;
    std::vector<unsigned int> animationIds() const;
    // Loads the animation's picture from the folder (a resource name ending in "/") unless it has loaded before.
    // False, with a log line and nothing kept, when the picture cannot be read, a sheet lacks a named frame or
    // a frame lies outside the picture; a later call tries again.
    bool loadPicture(unsigned int id, const std::string& folder);

private:
    std::map<unsigned int, Animation> m_animations;
};
