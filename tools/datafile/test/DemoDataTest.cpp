// The demo's data files, enciphered by the build with this tool, read back through the library.
#include "AutoreleasePool.h"
#include "LanguageTextParser.h"
#include "TQPath.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

TEST(DemoData, TextsAndSettingsReadBackFromTheBuiltResources)
{
    TempResourceRoots roots;
    TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES);
    LanguageTextParser parser;
    EXPECT_STREQ(parser.valueOfKey("str1"), "OK");
    EXPECT_STREQ(parser.valueOfKey("str10"), "str10"); // commented out
    EXPECT_STREQ(parser.valueOfKeyForUpdate("UpdateUrl"), "http://127.0.0.1:8080/update");
    AutoreleasePool::shared().drain();
}
