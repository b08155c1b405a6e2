// The library's two message routines: a registered callback takes every
// message in place of a window, answered by its button set; without one the
// library's message dialog shows it (when the process can show windows).
#pragma once

#include "ServerMessage.h"

#include <QString>

namespace pvapi {

enum Buttons : unsigned {
    BTN_YES = 1u << 0,
    BTN_NO = 1u << 1,
    BTN_OK = 1u << 2,
    BTN_CANCEL = 1u << 3,
    BTN_ABORT = 1u << 4,
    BTN_RETRY = 1u << 5,
    BTN_IGNORE = 1u << 6,
    BTN_ALL = 1u << 7,
    BTN_NO_TO_ALL = 1u << 8,
    BTN_YES_TO_ALL = 1u << 9,
    BTN_HELP = 1u << 10,
};

enum ButtonResult : int {
    MR_OK = 1, MR_CANCEL, MR_ABORT, MR_RETRY, MR_IGNORE, MR_YES, MR_NO, MR_ALL, MR_NO_TO_ALL, MR_YES_TO_ALL
};

// Shows text as kind (PVAPI_MSG_*) with the button set; the pressed button.
int ShowMessageKind(const QString& text, int kind, unsigned buttons, unsigned helpContext = 0);
// Shows text under caption as an error with OK.
int ShowMessageCaption(const QString& text, const QString& caption);
// A server's message as the library words it.
void ShowServerMessage(const ServerMessage& message);

// The answer given for a set when no window is shown: OK, else Abort, else
// Yes, else Cancel, else OK.
int AnswerWithoutWindow(unsigned buttons);

} // namespace pvapi
