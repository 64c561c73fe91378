// The digit fonts of TQDigitNode.
#pragma once

// Numbers the digit fonts from 0 to 23 without gaps; the same number indexes the column table and
// names the font's picture in TQDigitNode.
enum EnumDigitType : int {
    EnumDigitType0 = 0,
    EnumDigitType1,
    EnumDigitType2,
    EnumDigitType3,
    EnumDigitType4,
    EnumDigitType5,
    EnumDigitType6,
    EnumDigitType7,
    EnumDigitType8,
    EnumDigitType9,
    EnumDigitType10,
    EnumDigitType11,
    EnumDigitType12,
    EnumDigitType13,
    EnumDigitType14,
    EnumDigitType15,
    EnumDigitType16,
    EnumDigitType17,
    EnumDigitType18,
    EnumDigitType19,
    EnumDigitType20,
    EnumDigitType21,
    EnumDigitType22,
    EnumDigitType23,
};
