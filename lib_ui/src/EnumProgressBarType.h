// The looks of a TQProgressBar.
#pragma once

namespace TQEngine {

// Lists the 27 looks as consecutive numbers from 0 to 26, the suffix of each name matching its
// value. Only the first value is written out, so inserting or moving a name would shift the
// numbers of those after it.
enum EnumProgressBarType : int {
    EnumProgressBarType0 = 0,
    EnumProgressBarType1,
    EnumProgressBarType2,
    EnumProgressBarType3,
    EnumProgressBarType4,
    EnumProgressBarType5,
    EnumProgressBarType6,
    EnumProgressBarType7,
    EnumProgressBarType8,
    EnumProgressBarType9,
    EnumProgressBarType10,
    EnumProgressBarType11,
    EnumProgressBarType12,
    EnumProgressBarType13,
    EnumProgressBarType14,
    EnumProgressBarType15,
    EnumProgressBarType16,
    EnumProgressBarType17,
    EnumProgressBarType18,
    EnumProgressBarType19,
    EnumProgressBarType20,
    EnumProgressBarType21,
    EnumProgressBarType22,
    EnumProgressBarType23,
    EnumProgressBarType24,
    EnumProgressBarType25,
    EnumProgressBarType26,
};

} // namespace TQEngine
