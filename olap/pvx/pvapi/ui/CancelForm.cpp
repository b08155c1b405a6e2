/*
 * Shows a modeless wait window with a running animation, built and created entirely in the
 * constructor, and passes a press of Cancel to the caller's callback.
 */
#include "CancelForm.h"

#include "Animated.h"
#include "PvapiTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pvapi {

TC_CancelForm::TC_CancelForm(std::function<void()> onCancel)
    : CDialog(IDD_PVAPI_CANCEL), m_onCancel(std::move(onCancel)), m_animation(KvControl<TAnimated>(this, IDC_WAIT_ANIMATION))
{
    SetTextSource(&PvapiTextSource());
    m_animation->SetBitMap(TAnimated::WaitStrip(12, 30));
    m_animation->SetFrameCount(12);
    m_animation->SetInterval(80);
    auto* top = new QHBoxLayout;
    top->addWidget(m_animation);
    top->addWidget(KvControl<QLabel>(this, IDC_WAIT_TEXT), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(KvButtonRow(this, {IDCANCEL}));
    m_animation->SetPlay(true);
    Create();
}

void TC_CancelForm::OnCancel()
{
    // The animation stops and the window hides before the callback runs. An empty std::function is
    // skipped, since calling one throws.
    m_animation->SetPlay(false);
    hide();
    if (m_onCancel)
        m_onCancel();
}

} // namespace pvapi
