#pragma once
// The member aliases of one table (template 3022): its members, and for the
// chosen one the aliases the host's cross-reference file names for it; Add
// creates one (PelAddMemberAliasDlg, template 3023), Drop drops the selected
// ones. Each member's aliases are read once, and again after a change.
#include "PelDataSheets.h"

#include <KvlDatasource.h>
#include <KvlListItemArray.h>

#include <memory>
#include <vector>

class KvlDatasourceListItem;
class KvlListCtrl;
class KvlMemberListItem;
class KvlStringListItem;
class QLabel;

class PEL_EXPORT PelMemberAliasDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 3022 };
  enum : int {
    IDC_ADD = 3607, IDC_DROP = 3608, IDC_MEMBERS = 3609, IDC_ALIASES = 3610, IDC_TABLE = 3613,
    IDC_MEMBER = 3614, IDC_ALIASES_LABEL = 3626
  };
  // members are the table's member items (not owned), in the order shown.
  PelMemberAliasDlg(const KvlListItemArray& members, const char* tableName, KvlDatasourceListItem* item,
                    QWidget* parent);
  ~PelMemberAliasDlg() override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  // The member whose aliases show; -1 when none.
  int CurrentMember() const;
  void ShowMember(int row);
  void DropSelected();
  void AddAlias();
  KvlListCtrl* Members() const { return m_members; }
  KvlListCtrl* Aliases() const { return m_aliases; }

private:
  struct Record {
    KvlMemberListItem* member = nullptr;
    std::vector<std::unique_ptr<KvlStringListItem>> aliases;
    bool read = false;
  };
  void ReadAliases(Record& record);
  void UpdateDropButton();

  std::vector<Record> m_records;
  CString m_tableName;
  KvlDatasource m_datasource;
  KvlListCtrl* m_members;
  KvlListCtrl* m_aliases;
};

// Creates one alias of a member: its name (one SQL name, case kept) and the
// library (upper case) it goes in; the library's system name comes from the
// catalog, and a library the catalog does not know sends nothing (15001).
class PEL_EXPORT PelAddMemberAliasDlg : public PelDialog {
public:
  enum : UINT { IDD = 3023 };
  enum : int { IDC_BROWSE = 3607, IDC_NAME = 3612, IDC_LIBRARY = 3514 };
  // tableLibrary, table and member are system names.
  PelAddMemberAliasDlg(const CString& tableLibrary, const CString& table, const CString& member,
                       KvlDatasource& datasource, QWidget* parent);
  void OnOK() override;
  // The host's messages of the last create.
  const CStringArray& Errors() const { return m_errors; }

private:
  void Browse();
  bool Create(const CString& sql);

  CString m_tableLibrary, m_table, m_member;
  KvlDatasource& m_datasource;
  CStringArray m_errors;
};

// The explorer's entry: the dialog, modal, over the table's members.
PEL_EXPORT int PelRunMemberAliasDlg(QWidget* parent, const KvlListItemArray& members, const char* tableName,
                                    KvlDatasourceListItem* item);
