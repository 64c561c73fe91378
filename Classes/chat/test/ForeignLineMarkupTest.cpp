// Another player's line loses its script buttons' labels and its oversized pictures' scales, and nothing else.
#include "ForeignLineMarkup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    const char* expected;
};

class ForeignLineMarkupTest : public ::testing::TestWithParam<Case> {};

TEST_P(ForeignLineMarkupTest, NeutralizesAlongTheMarkupWalk)
{
    EXPECT_EQ(ForeignLineMarkup::neutralize(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ForeignLineMarkupTest,
    ::testing::Values(
        // Script buttons keep their number and lose their label, in any colour and wherever the walk finds them.
        Case{"*12hi#(5,Claim)now", "*12hi#(5,)now"}, Case{"#(7,a)#(8,b)", "#(7,)#(8,)"},
        Case{"*05x*03#( 9,Go)", "*05x*03#( 9,)"}, Case{"#(5,)", "#(5,)"},
        // Plain pictures above 400 hundredths get 400, also a negative scale (read unsigned); 400 and less stay.
        Case{"#(4,12,150)", "#(4,12,150)"}, Case{"#(4,12,400)", "#(4,12,400)"}, Case{"#(4,12,401)", "#(4,12,400)"},
        Case{"a#(4,12,99999)b", "a#(4,12,400)b"}, Case{"#(4,12,-1)", "#(4,12,400)"},
        Case{"#(4,12, 5000x)", "#(4,12,400x)"},
        // Only the number goes: a "_" after it still cuts the text where a text box cuts it.
        Case{"(4,_(7,783_)#", "(4,_(7,400_)#"},
        // Other items, colours, breaks, link strings stay byte for byte.
        Case{"*03#(1,0,7)_#(2,9,1001)^abc^#(5,x)", "*03#(1,0,7)_#(2,9,1001)^abc^#(5,x)"},
        Case{"#(3,4001,9000)", "#(3,4001,9000)"}, Case{"(5,x) hi", "(5,x) hi"},
        // The walk reads an item in the piece before a "#" as well.
        Case{"(5,x) #5,x)", "(5,) #5,x)"},
        // A text box lays each "_"-piece out by itself, so a button it would make there goes too.
        Case{"x^y_#(5,Go)", "x^y_#(5,)"}, Case{"a_#(5,Go)_b", "a_#(5,)_b"}, Case{"#(5,a_b)", "#(5,)"},
        // Read whole, the last field is a picture's scale; read from the "_" on, a button's label: it goes.
        Case{"(4,_(7,2144)#", "(4,_(7,)#"},
        Case{"", ""}));

} // namespace
