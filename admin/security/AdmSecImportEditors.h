#pragma once
// The editors an import works through: a security editor per kind of
// object the file names (libraries, tables, columns) and the row-security
// editor for the tables with rules, opened on exactly those objects, each
// line set in its editors, and all of them saved in one transaction or
// closed discarding what the import did.
#include "AdmSecImportReader.h"

#include <mfc/afx.h>

#include <memory>
#include <vector>

class CAdmSecEditFrame;
class CAdmSecRowEditFrame;
class KvlConnection;
class KvlDatasource;
class KvlListItem;
class PelMainFrame;

class AdmSecImportEditors {
public:
  enum : int { kKinds = 3 };
  explicit AdmSecImportEditors(PelMainFrame* main) : m_main(main) {}
  ~AdmSecImportEditors();
  AdmSecImportEditors(const AdmSecImportEditors&) = delete;
  AdmSecImportEditors& operator=(const AdmSecImportEditors&) = delete;

  // Opens an editor for each kind the records name, hidden unless show. An
  // editor already open on exactly those objects is used once its own
  // changes are saved or dropped (15007); FALSE when an editor could not be
  // had or the user cancelled.
  BOOL Open(const std::vector<AdmSecImportRecord>& records, KvlConnection* connection, bool show);
  // Sets each record's level; a refused change adds a message.
  void Apply(const std::vector<AdmSecImportRecord>& records, std::vector<AdmSecImportMessage>& messages);
  // Refills the profile lists and, with show, shows the editors.
  void Finish(bool show);
  CAdmSecEditFrame* Editor(int kind) const { return m_editors[kind]; }
  CAdmSecRowEditFrame* RowEditor() const { return m_rowEditor; }
  bool IsModified() const;
  // Saves every editor with changes in one transaction on the data source
  // (none on the demo source); on success the changes are applied. The
  // editors' messages go to messages.
  BOOL Save(KvlDatasource& datasource, CStringArray& messages);
  // Closes every editor, dropping its changes.
  void CloseDiscarding();
  // Shows every editor and lets them go on as the user's own.
  void ShowAndRelease();

private:
  BOOL OpenKind(int kind, const std::vector<KvlListItem*>& objects, bool show);
  BOOL OpenRows(const std::vector<KvlListItem*>& tables, bool show);
  // Hands the objects an editor took over to it.
  void Release(const std::vector<KvlListItem*>& objects);
  // Sets one line's rule (checked first) and level; FALSE when either was refused.
  bool ApplyLine(const AdmSecImportRecord& record);

  PelMainFrame* m_main;
  CAdmSecEditFrame* m_editors[kKinds] = {};
  CAdmSecRowEditFrame* m_rowEditor = nullptr;
  // Objects no editor took over; they go with this object.
  std::vector<std::unique_ptr<KvlListItem>> m_objects;
};
