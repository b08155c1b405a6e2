// The place dispatcher: the library's set of catalog managers, which knows
// the current place (an analysis server, the data views or the PC), keeps
// the last folder of each place in the profile and sends every path and
// list-item operation to the manager of its place.
#pragma once

#include <KvlInfoManager.h>
#include <mfc/CString.h>

class KvlListItem;

// The set that was current before this one, taken before the set makes
// itself current.
class KvlPreviousManagerSet {
protected:
    KvlPreviousManagerSet() : m_previous(KvlInfoManagerSet::m_Self) {}
    KvlInfoManagerSet* m_previous;
};

class KvlPlaceManagerSet : private KvlPreviousManagerSet, public KvlInfoManagerSet {
public:
    enum Place { AnalysisServer = 0, DataViews = 1 };

    // The library's set, made current while the library is loaded.
    static KvlPlaceManagerSet& Instance();

    // Current from now on, place 0, with the last folders read.
    KvlPlaceManagerSet();
    // The set current before becomes current again; the managers it
    // deletes forget their instance.
    ~KvlPlaceManagerSet() override;

    int GetPlace() const { return m_place; }
    void SetPlace(int place) { m_place = place; }

    void LoadLastFolders();
    CString GetItemPath(KvlListItem* item) const;
    // True when the current place's folder is not empty.
    bool GetCurrentFolder(CString& folder) const;
    bool SetCurrentFolder(const char* path);
    bool PathExists(const char* path) const;
    bool DeleteItem(KvlListItem* item) const;
    bool CanDeleteItem(KvlListItem* item) const;
    // The name typed in a file dialog as a full path of the current place;
    // false (path the name as given) when it cannot be one. Resolved as
    // text, never above the server's root.
    bool MakeFullPath(const char* name, CString& path) const;
    // "pvx://", "odbc://" or, for the PC, an empty string; buffer may be null.
    void GetScheme(char* buffer) const;
    bool ConnectCurrentPlace() const;

private:
    bool ConnectDataViews() const;

    int m_place = AnalysisServer;
};
