// The new-folder dialog: the name of a folder to make on an analysis server
// (with what "*PUBLIC" may do there) or of a collection to make under a data
// source (with its kind); the last choice is remembered, and Create makes it.
#pragma once

#include <CDialog.h>
#include <mfc/CString.h>

class KvlSECTreeCtrl;
class QComboBox;

class KvNewFolderDialog : public CDialog {
public:
    enum : UINT { IDD = 249 };
    enum : int { IDC_NAME_LABEL = 627, IDC_NAME = 501, IDC_CHOICE_LABEL = 646, IDC_CHOICE = 647 };
    // Collection kinds: made with SQL, or with the host's library command.
    enum : int { kCollectionBySql = 12, kLibrary = 649 };
    static const char* const kAccessEntry;
    static const char* const kCollectionEntry;

    KvNewFolderDialog(const CString& parentPath, QWidget* parent);

    // The new object's row under parent (sorted), or an invalid index when
    // nothing was made.
    QModelIndex Create(KvlSECTreeCtrl& tree, const QModelIndex& parent);

    CString m_strName;
    CString m_strParentPath;
    long m_access = -1;
    int m_collectionKind = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnHelp() override;

private:
    bool IsRemote() const;
    void FillChoices(const unsigned* texts, const int* values, int count, const char* entry, int fallback);

    QComboBox* m_choice;
};
