// TC_CancelForm: shown while the library waits for a reply; its Cancel
// button ends the wait (the connection then closes) and the window.
#pragma once

#include "CDialog.h"

#include <functional>

namespace pvapi {

class TAnimated;

class TC_CancelForm : public CDialog {
public:
    // Shown at once (modeless); onCancel runs when Cancel is pressed.
    explicit TC_CancelForm(std::function<void()> onCancel);

protected:
    void OnCancel() override;

private:
    std::function<void()> m_onCancel;
    TAnimated* m_animation;
};

} // namespace pvapi
