// The data-class nodes of one data source with their reference count, the
// windows told of changes to them and to the favourites, and the data
// source's favourites (made when first asked for).
#pragma once

#include "KvdinfExport.h"

#include <KvlListItemArray.h>

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>
#include <vector>

class CWnd;
class KvlSortedFavoritesList;

class KVDINF_EXPORT KvlDataClassList : public CObject {
    DECLARE_DYNAMIC(KvlDataClassList)

public:
    explicit KvlDataClassList(const char* datasourceName);
    // Writes the favourites, then deletes them and the nodes.
    ~KvlDataClassList() override;
    KvlDataClassList(const KvlDataClassList&) = delete;
    KvlDataClassList& operator=(const KvlDataClassList&) = delete;

    const CString& GetDatasourceName() const { return m_strName; }
    int IncrementUseCount() { return ++m_nUseCount; }
    int DecrementUseCount() { return m_nUseCount > 0 ? --m_nUseCount : 0; }
    int GetUseCount() const { return m_nUseCount; }
    KvlListItemArray& GetNodes() { return m_nodes; }
    // Takes the node.
    void AddNode(KvlListItem* node) { m_nodes.Add(node); }
    KvlSortedFavoritesList& GetFavorites();

    void RegisterControl(CWnd* window);
    void UnregisterControl(CWnd* window);
    void RegisterFavControl(CWnd* window);
    void UnregisterFavControl(CWnd* window);
    // Sends the message to each window with both parameters 0.
    void NotifyControls(unsigned message);
    // Sends it to each favourite window with wParam 0 and lParam value.
    void NotifyFavControls(unsigned message, intptr_t value);

private:
    CString m_strName;
    int m_nUseCount = 0;
    std::vector<CWnd*> m_windows;
    std::vector<CWnd*> m_favWindows;
    KvlListItemArray m_nodes;
    std::unique_ptr<KvlSortedFavoritesList> m_pFavorites;
};
