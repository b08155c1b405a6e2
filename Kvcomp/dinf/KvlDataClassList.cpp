/*
 * Holds what the users of one data source share: its nodes, its favourites and two separate sets
 * of windows, one for node notices and one for favourite notices. Registering a window twice has
 * no further effect, and null is ignored. Windows are referenced but not owned, so they have to be
 * unregistered before they are destroyed.
 */
#include "KvlDataClassList.h"

#include "KvlSortedFavoritesList.h"

#include <KvWindowMessage.h>

#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(KvlDataClassList, CObject)

namespace {

void AddWindow(std::vector<CWnd*>& windows, CWnd* window)
{
    if (window != nullptr && std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

void RemoveWindow(std::vector<CWnd*>& windows, CWnd* window)
{
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

} // namespace

KvlDataClassList::KvlDataClassList(const char* datasourceName) : m_strName(datasourceName)
{
}

KvlDataClassList::~KvlDataClassList()
{
    // Members are destroyed after this body, so without the reset the favourites would outlive the
    // nodes.
    m_pFavorites.reset();
    for (int i = 0; i < m_nodes.GetSize(); ++i)
        delete m_nodes[i];
}

KvlSortedFavoritesList& KvlDataClassList::GetFavorites()
{
    if (!m_pFavorites)
        m_pFavorites = std::make_unique<KvlSortedFavoritesList>();
    return *m_pFavorites;
}

void KvlDataClassList::RegisterControl(CWnd* window)
{
    AddWindow(m_windows, window);
}

void KvlDataClassList::UnregisterControl(CWnd* window)
{
    RemoveWindow(m_windows, window);
}

void KvlDataClassList::RegisterFavControl(CWnd* window)
{
    AddWindow(m_favWindows, window);
}

void KvlDataClassList::UnregisterFavControl(CWnd* window)
{
    RemoveWindow(m_favWindows, window);
}

void KvlDataClassList::NotifyControls(unsigned message)
{
    // Iterates over a copy, because a window may register or unregister while handling the message
    // and so change m_windows.
    const std::vector<CWnd*> windows = m_windows;
    for (CWnd* window : windows)
        KvSendMessage(reinterpret_cast<QWidget*>(window), message, 0, 0);
}

void KvlDataClassList::NotifyFavControls(unsigned message, intptr_t value)
{
    const std::vector<CWnd*> windows = m_favWindows;
    for (CWnd* window : windows)
        KvSendMessage(reinterpret_cast<QWidget*>(window), message, 0, static_cast<KvLParam>(value));
}
