// The button tags of a TQMessageBox, which its sure handler receives.
#pragma once

enum MessageBoxButtonId : int {
    ID_NO = 0,
    ID_YES,
    ID_CANCEL,
};
