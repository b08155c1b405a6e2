// KvlChangeLinkDialog: relinks tables of a statement to another place in its
// data source: one table, the invalid tables of every SELECT, or every
// table. Changes take effect at once; Close keeps them, Cancel rolls back.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

#include <vector>

class CWnd;
class DulSelectStatement;
class DulTableReferenceCore;
class KvlDialogAttributes;
class DulCatalogInfoComboBox;
class QComboBox;
class QLabel;

class KVSQL_EXPORT KvlChangeLinkDialog : public CDialog {
public:
    enum : UINT { IDD = 60 };
    enum : int {
        IDC_QUALIFIER_LABEL = 18500, IDC_TABLE_LABEL = 18501, IDC_OWNER_LABEL = 18502, IDC_MEMBER_LABEL = 18519,
        IDC_OWNER = 18527, IDC_TABLE = 18528, IDC_MEMBER = 18529, IDC_QUALIFIER = 18538, IDC_TABLES = 18555,
        IDC_UPDATE = 18556, IDC_CLOSE = 18557, IDC_ONE_TABLE = 18558, IDC_REPLACE_GROUP = 18559,
        IDC_WITH_GROUP = 18560,
    };
    // What the name boxes ask the dialog for before their lists drop down.
    enum : UINT { kFillQualifiers = 0x054B, kFillOwners = 0x054C, kFillTables = 0x054D, kFillMembers = 0x054E };
    // Modes: a position among the first SELECT's tables, or these.
    enum : int { kInvalidTables = -1, kAllTables = -2 };

    // The attributes are the query builder's; its least form here reads none.
    KvlChangeLinkDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, const CString& lastQualifier,
                        const CString& lastOwner, int table, CWnd* parent);

    // With invalid tables to change, asks first whether to go on.
    INT_PTR DoModal() override;
    // 1 when the mode is the invalid tables and some are left.
    int HasInvalidTables() const;
    const CString& LastUsedQualifier() const { return m_lastQualifier; }
    const CString& LastUsedOwner() const { return m_lastOwner; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    bool event(QEvent* event) override;

private:
    // Where a changed table was before, to roll it back.
    struct Undo {
        DulTableReferenceCore* table;
        CString qualifier, owner, name, member;
    };

    void CollectTables(int mode);
    void ShowTables();
    void ShowLocation();
    void OnUpdate();
    void OnClose();
    bool ConfirmInvalidLeft();
    void RollBack();
    DulTableReferenceCore* Selected() const;
    // Fills a name box from the catalog, filtered by the boxes above it:
    // 1 when it may open.
    int FillNames(UINT message);

    DulSelectStatement& m_statement;
    CString m_lastQualifier;
    CString m_lastOwner;
    int m_mode;
    std::vector<DulTableReferenceCore*> m_tables;
    std::vector<Undo> m_undo;
    QComboBox* m_list;
    QLabel* m_oneTable;
    DulCatalogInfoComboBox* m_qualifier;
    DulCatalogInfoComboBox* m_owner;
    DulCatalogInfoComboBox* m_table;
    DulCatalogInfoComboBox* m_member;
};
