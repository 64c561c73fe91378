// Where a frame animation is anchored: at its centre or at its foot.
#pragma once

enum EnumFrameAnchor : int {
    EnumFrameAnchorCenter = 0,
    EnumFrameAnchorFoot,
};
