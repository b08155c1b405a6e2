// The library's message dialog: the kind's caption and icon, the text
// (always plain, never markup) and one button per member of the set, in set
// order. The rules for the buttons and Escape need no window.
#pragma once

#include "CDialog.h"

#include <vector>

class QLabel;

namespace pvapi {

struct MessageButton {
    int id;         // control id
    int result;     // MR_* (0 for Help, which does not close)
    QString caption;
};

// The set's buttons; a button whose access key an earlier one has loses it.
std::vector<MessageButton> MessageButtons(unsigned buttons);
// What Escape and the close box give: Cancel with Cancel in the set, else
// OK with OK in it, else 0 (nothing happens).
int EscapeResult(unsigned buttons);
QString MessageCaption(int kind);

class MessageDialog : public CDialog {
public:
    MessageDialog(const QString& text, int kind, unsigned buttons, unsigned helpContext);
    // Shown modally, centred on the screen, with the arrow cursor.
    int Run();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    std::vector<MessageButton> m_buttons;
    unsigned m_set;
    unsigned m_helpContext;
};

} // namespace pvapi
