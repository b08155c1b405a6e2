/*
 * Shows message boxes and status windows for the library and copes with hosts that have no widget
 * application. There a box runs with silent mode switched on and is followed by a return to the
 * earlier mode, while a status window is not made at all and the caller gets null.
 */
#include "MdlrMessages.h"

#include "KvlMdlrApp.h"

#include <DulMessageBox.h>
#include <DulStatusDialog.h>
#include <KvlSilentModeMgr.h>

#include <QApplication>

namespace mdlr {

namespace {

// Silent mode for the length of one box, in a host that has no windows.
class HeadlessSilence {
public:
    HeadlessSilence()
        : m_silent(KvlSilentModeMgr::Instance()), m_previous(m_silent->IsSilentMode()),
          m_switched(!HostHasWindows() && !m_previous)
    {
        if (m_switched)
            m_silent->SetSilentMode(TRUE);
    }
    ~HeadlessSilence()
    {
        if (m_switched)
            m_silent->SetSilentMode(m_previous);
    }
    HeadlessSilence(const HeadlessSilence&) = delete;
    HeadlessSilence& operator=(const HeadlessSilence&) = delete;

private:
    // The order of these members matters, since m_previous is read through m_silent and m_switched
    // is worked out from m_previous.
    KvlSilentModeMgr* m_silent;
    BOOL m_previous;
    bool m_switched;
};

} // namespace

bool HostHasWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

std::unique_ptr<DulStatusDialog> MakeStatusWindow(const CString* title, const CString& status, long delaySeconds)
{
    if (!HostHasWindows())
        return nullptr;
    auto window = std::make_unique<DulStatusDialog>(QApplication::activeWindow(), nullptr, title, nullptr, delaySeconds, 0);
    window->SetStatusText(status, 0);
    return window;
}

int MessageBox(const char* text, unsigned type)
{
    return MessageBox(text, type, nullptr);
}

int MessageBox(const char* text, unsigned type, const char* caption)
{
    // It has to be a named object, so that silent mode lasts until DulMessageBox has returned.
    HeadlessSilence silence;
    return DulMessageBox(text, type, nullptr, caption != nullptr ? CString(caption) : KvlMdlrApp::Instance().ApplicationName());
}

} // namespace mdlr
