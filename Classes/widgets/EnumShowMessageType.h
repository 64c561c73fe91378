// The button sets of a TQMessageBox.
#pragma once

enum EnumShowMessageType : int {
    EnumShowMessageType_OK = 0,
    EnumShowMessageType_YESNO,
    EnumShowMessageType_YESNOCANCEL,
};
