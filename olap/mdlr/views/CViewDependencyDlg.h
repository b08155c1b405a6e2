// The dependents of a data view that cannot be dropped: each dependent's
// name and collection, under a text naming the view. Opened from another
// such dialog it stands 20 pixels right of and below it.
#pragma once

#include <CDialog.h>
#include <mfc/CString.h>

class DulResultSet;
class QLabel;
class QTreeWidget;

class CViewDependencyDlg : public CDialog {
public:
    enum : UINT { IDD = 215 };
    enum : int { IDC_DEPENDENTS = 574, IDC_TEXT = 1012 };

    // alternateText 0 takes text 2160, any other 2161; the rows of
    // dependents give name and collection.
    CViewDependencyDlg(const CString& view, BOOL alternateText, DulResultSet* dependents, QWidget* parent);
    BOOL OnInitDialog() override;

    QTreeWidget* List() const { return m_list; }
    const CString& Text() const { return m_strText; }

private:
    void PlaceOverParent();
    void AddColumns();
    void AddRows();

    QTreeWidget* m_list;
    QLabel* m_text;
    CString m_strText;
    DulResultSet* m_dependents;
    CString m_strView;
    BOOL m_bAlternateText;
    int m_nameColumn = 0;
    int m_collectionColumn = 1;
    int m_nameWidth = 185;
};
