// KvlChangeLinkDialog: relinks tables of a statement to another place in its
// data source: one table, the invalid tables of every SELECT, or every
// table. Changes take effect at once; Close keeps them, Cancel rolls back.
// The fields follow the kind of source: a file source's path, a host
// system's library, file and member, or any other source's qualifier,
// owner and table.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>
#include <DulString.h>
#include <DulTableReference.h>
#include <mfc/CString.h>

#include <array>
#include <map>
#include <string>
#include <vector>

class CMapStringToPtr;
class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;
class DulCatalogInfoComboBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class KVSQL_EXPORT KvlChangeLinkDialog : public CDialog {
public:
    enum : UINT { IDD = 60 };
    enum : int {
        IDC_QUALIFIER_LABEL = 18500, IDC_TABLE_LABEL = 18501, IDC_OWNER_LABEL = 18502, IDC_HOST_SYSTEM = 18517,
        IDC_MEMBER_LABEL = 18519, IDC_OWNER = 18527, IDC_TABLE = 18528, IDC_MEMBER = 18529, IDC_PC_FILE = 18530,
        IDC_QUALIFIER = 18538, IDC_BROWSE = 18546, IDC_TABLES = 18555, IDC_UPDATE = 18556, IDC_CLOSE = 18557,
        IDC_ONE_TABLE = 18558, IDC_REPLACE_GROUP = 18559, IDC_WITH_GROUP = 18560,
    };
    // What the name boxes ask the dialog for before their lists drop down.
    enum : UINT { kFillQualifiers = 0x054B, kFillOwners = 0x054C, kFillTables = 0x054D, kFillMembers = 0x054E };
    // Modes: a position among the first SELECT's tables, or these.
    enum : int { kInvalidTables = -1, kAllTables = -2 };
    // How the fields are laid out: a file source, a host system of the
    // suite's own driver, any other source; none until the source is read.
    enum DisplayType : int { PcFile = 0, HostSystem = 1, OtherSource = 2, NotSet = 3 };

    KvlChangeLinkDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, const CString& lastQualifier,
                        const CString& lastOwner, int table, CWnd* parent);
    ~KvlChangeLinkDialog() override;

    // Reads the source's kind and terms (a failure is shown and ends with
    // Cancel); with invalid tables to change, asks first whether to go on.
    INT_PTR DoModal() override;
    // 1 when the mode is the invalid tables and some are left.
    int HasInvalidTables() const;
    const CString& LastUsedQualifier() const { return m_lastQualifier; }
    const CString& LastUsedOwner() const { return m_lastOwner; }
    DisplayType Display() const { return m_display; }
    // Copies each table's new place into map under the key of its old place
    // (MakeLinkageMapKey): an array of six DulStrings made with new[]
    // (qualifier, owner, table, member, two empty texts) that the map's
    // holder frees; a record already under the key is freed and replaced.
    void UpdateTableMap(CMapStringToPtr& map) const;
    // 1 when the text holds a byte that starts a multi-byte character.
    static int ScanLeadByte(const CString& text);
    // Splits a chosen file into the qualifier and table of a file source:
    // a database file (.MDB) is the qualifier itself, a text file's table is
    // its name without extension, any other file's table its whole name;
    // the directory is the qualifier. Case is kept (paths are
    // case-sensitive); extensions match in any case.
    static void SplitPcFile(const QString& path, QString& qualifier, QString& table);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    // Help opens the program's help at the dialog's own topic.
    void OnHelp() override;
    bool event(QEvent* event) override;

private:
    // Where a changed table was before, to roll it back.
    struct Undo {
        DulTableReferenceCore* table;
        DulString qualifier, owner, name, member;
    };
    using Linkage = std::array<DulString, 6>;

    void CollectTables(int mode);
    void ShowTables();
    void ShowLocation();
    void ArrangeFields();
    void SetTerms();
    // Saves the typed names: a host member with a multi-byte character is
    // refused (18040), emptied and focused.
    bool SaveNames();
    // Asks to apply a typed place not yet applied (18056) to the table that
    // was selected; false when the names cannot be saved.
    bool ApplyPending(int row);
    void OnUpdate();
    void ChangeLinkTable(int row);
    void OnClose();
    void OnBrowse();
    void OnChosen(DulCatalogInfoComboBox* box);
    void OnTableTyped();
    bool ConfirmInvalidLeft();
    void RollBack();
    int SelectedRow() const;
    // The typed name through the host's quoting, an empty one null; the
    // host-library variable stays as typed.
    DulString Quoted(const QString& typed) const;
    // Fills a name box from the catalog, filtered by the boxes above it:
    // 1 when it may open.
    int FillNames(UINT message);
    DulString OwnerFilter() const;
    QString QualifierText() const;

    KvlDialogAttributes& m_attributes;
    DulSelectStatement& m_statement;
    CString m_lastQualifier;
    CString m_lastOwner;
    int m_mode;
    DisplayType m_display = NotSet;
    bool m_openFailed = false;
    bool m_pending = false;
    CString m_objectWord;
    CString m_terms[4];
    CString m_hostSystem;
    std::vector<DulTableReference> m_tables;
    std::vector<Undo> m_undo;
    std::map<std::string, Linkage> m_linkage;
    int m_shownRow = -1;
    QComboBox* m_list;
    QLabel* m_oneTable;
    QFormLayout* m_form;
    DulCatalogInfoComboBox* m_qualifier;
    QLineEdit* m_host;
    QLineEdit* m_pcFile;
    QPushButton* m_browse;
    DulCatalogInfoComboBox* m_owner;
    DulCatalogInfoComboBox* m_table;
    DulCatalogInfoComboBox* m_member;
};
