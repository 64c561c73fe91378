// The tab size of a TQMultiPage.
#pragma once

namespace TQEngine {

enum EnumMultiPageType : int {
    EnumMultiPageTypeLarge = 0,
    EnumMultiPageTypeSmall,
};

} // namespace TQEngine
