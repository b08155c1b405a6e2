/*
 * Carries the changes of an alias file into up to three editor frames and saves them together.
 * Read makes one object per distinct name, opens an editor for each kind that occurs, applies the
 * changes in file order and refills the lists. SaveAll then writes the modified editors and
 * updates their views only once the whole save has succeeded. The arrays of objects and editors
 * share one index, the numeric value of the kind.
 */
#include "AdmAliasImport.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasFrame.h"
#include "CAdmAliasListCtrl.h"

#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlListItemArray.h>
#include <PelMainFrame.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <mfc/KvHooks.h>

#include <set>
#include <string>

namespace {

constexpr char kTemporaryFolder[] = "*TEMP";

}  // namespace

AdmAliasImport::AdmAliasImport(PelMainFrame* main, KvlConnection* connection)
    : m_main(main), m_connection(connection) {}

// Defined here and not in the header, where KvlListItem is only declared: destroying the
// unique_ptr members needs the complete type.
AdmAliasImport::~AdmAliasImport() = default;

// The caller owns the new object; Read puts it straight into a unique_ptr.
KvlListItem* AdmAliasImport::MakeObject(const AdmAliasChange& change) {
  switch (change.kind) {
    case AdmAliasKind::kLibrary:
      return new KvlFavoriteCollectionListItem(
          KvlFavoriteCollectionListItem::GenerateValueText(change.library, change.library, ""), kTemporaryFolder,
          m_connection);
    case AdmAliasKind::kTable:
      return new KvlFavoriteTableListItem(KvlFavoriteTableListItem::GenerateValueText("Table", change.table,
                                                                                      change.table, "", change.library,
                                                                                      change.library),
                                          kTemporaryFolder, m_connection);
    case AdmAliasKind::kColumn: break;
  }
  return new KvlFavoriteColumnListItem(
      KvlFavoriteColumnListItem::GenerateValueText(change.column, change.column, "", change.table, change.table,
                                                   change.library, change.library),
      kTemporaryFolder, m_connection);
}

BOOL AdmAliasImport::OpenEditor(AdmAliasKind kind, bool show) {
  const int index = static_cast<int>(kind);
  KvlListItemArray items;
  // The array only borrows the objects, which stay owned by m_objects during the call.
  for (auto& object : m_objects[index]) items.Add(object.get());
  CAdmAliasFrame* editor = nullptr;
  const int answer = CAdmAliasFrame::OpenEditor(items, m_main, editor, show);
  if (editor == nullptr) return FALSE;
  m_editors[index] = editor;
  // An answer of 1 stands for a new editor. With any other answer an open editor was reused, and
  // the objects stay owned here.
  if (answer == 1) {
    // The new editor's result set deletes the objects with itself.
    editor->SetOwnsItems(true);
    // Ownership has just passed to the editor, so the pointers are let go without deleting;
    // otherwise the objects would be deleted twice.
    for (auto& object : m_objects[index]) object.release();
    m_objects[index].clear();
    return TRUE;
  }
  // A reused editor's own changes are the user's: its save prompt comes first.
  if (!editor->IsModified()) return TRUE;
  const int choice = AfxMessageBox(kAdmAliasAskSave, MB_YESNOCANCEL);
  if (choice == IDCANCEL || (choice == IDYES && editor->SaveChanges() != 1)) {
    // Read calls CloseEditors after a refusal. Emptying the slot first keeps that call from
    // closing the user's editor and discarding the unsaved changes in it.
    m_editors[index] = nullptr;
    return FALSE;
  }
  if (choice == IDNO) editor->UndoAllChanges();
  return TRUE;
}

BOOL AdmAliasImport::Read(const std::string& data, bool skipFirst, bool showEditors, CStringArray& messages) {
  const AdmAliasFileContents contents = AdmAliasReadFile(data, skipFirst, &CAdmAliasInfoManager::IsValidLanguage);
  // One set of keys per kind. Two lines for the same table in two languages give one object to
  // open, but both changes are applied below.
  std::set<std::string> seen[3];
  for (const AdmAliasChange& change : contents.changes) {
    const int index = static_cast<int>(change.kind);
    if (seen[index].insert(static_cast<const char*>(change.Key())).second)
      m_objects[index].emplace_back(MakeObject(change));
  }
  // Every editor needed is open before the first change is set, so a refusal here comes before any
  // line has been applied.
  for (AdmAliasKind kind : {AdmAliasKind::kLibrary, AdmAliasKind::kTable, AdmAliasKind::kColumn})
    if (!m_objects[static_cast<int>(kind)].empty() && !OpenEditor(kind, showEditors)) {
      CloseEditors();
      return FALSE;
    }
  std::vector<AdmAliasProblem> problems = contents.problems;
  for (const AdmAliasChange& change : contents.changes) {
    // Not null: each change put an object into the list of its kind, so the loop above opened that
    // editor.
    CAdmAliasFrame* editor = Editor(change.kind);
    const int done =
        change.kind == AdmAliasKind::kColumn
            ? editor->SetColumnAlias(change.Key(), change.alias, change.description, change.language,
                                     change.headings[0], change.headings[1], change.headings[2], change.allowJoin,
                                     change.allowList)
            : editor->UpdateAlias(change.Key(), change.alias, change.description, change.language);
    if (!done)
      problems.push_back({kAdmAliasRefusedTitle,
                          kAdmAliasRefusedText,
                          {static_cast<const char*>(change.alias), static_cast<const char*>(change.ObjectName()),
                           static_cast<const char*>(change.language)},
                          change.line});
  }
  // Refusals by the editors were added after the reader's problems. Sorting puts them back in file
  // order, and a stable sort keeps a cut ahead of the refusal of the same line.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const AdmAliasProblem& a, const AdmAliasProblem& b) { return a.line < b.line; });
  for (const AdmAliasProblem& problem : problems) messages.Add(AdmAliasProblemText(problem));
  for (CAdmAliasFrame* editor : m_editors)
    if (editor != nullptr) {
      editor->View()->List()->Model()->Clear();
      editor->FillList(*editor->View()->List());
    }
  return TRUE;
}

BOOL AdmAliasImport::IsModified() const {
  for (CAdmAliasFrame* editor : m_editors)
    if (editor != nullptr && editor->IsModified()) return TRUE;
  return FALSE;
}

BOOL AdmAliasImport::SaveAll(CStringArray& messages) {
  KvlDatasource datasource(m_connection);
  if (!datasource.Attach()) return FALSE;
  const bool transaction = !datasource.IsKestrovaDemoDatasource() &&
                           m_connection->GetConnectionObject()->IsKestrovaDataSource();
  if (transaction) {
    datasource.EnableTransactions(1);
    datasource.StartTransaction();
  }
  std::vector<CAdmAliasFrame*> saved;
  BOOL result = TRUE;
  for (CAdmAliasFrame* editor : m_editors) {
    if (editor == nullptr || !editor->IsModified()) continue;
    // A failure does not end the loop, so the user gets the messages of all modified editors at
    // once.
    if (!editor->ResultData()->SaveChanges()) result = FALSE;
    messages.Append(*editor->GetErrorMessages());
    saved.push_back(editor);
  }
  if (transaction) {
    // A commit that fails fails the save: nothing is applied.
    if (result && !datasource.Commit()) {
      result = FALSE;
      messages.Append(m_connection->GetConnectionObject()->m_strErrors);
    }
    // Also reached when the commit itself failed, since that clears the result.
    if (!result) datasource.Rollback();
    datasource.EnableTransactions(0);
  }
  datasource.Release();
  // Leaves before ApplyChanges, so the editors' changes are not taken as saved after a failure.
  if (!result) return FALSE;
  for (CAdmAliasFrame* editor : saved) {
    // The catalog is told while the changes are still pending; ApplyChanges comes after it, and
    // the list is refilled last to show the saved state.
    editor->ResultData()->NotifyCatalog();
    editor->View()->List()->Model()->Clear();
    editor->ResultData()->ApplyChanges();
    editor->FillList(*editor->View()->List());
  }
  return TRUE;
}

void AdmAliasImport::CloseEditors() {
  // Taken by reference so that the slot itself is emptied; a second call then finds nothing to
  // close.
  for (CAdmAliasFrame*& editor : m_editors) {
    if (editor != nullptr) editor->CloseDiscard();
    editor = nullptr;
  }
}

void AdmAliasImport::BringEditorsToTop() {
  // Windows are activated in the order library, table, column, so the last one present ends up
  // active.
  for (CAdmAliasFrame* editor : m_editors)
    if (editor != nullptr)
      if (QMdiSubWindow* window = editor->SubWindow()) {
        window->show();
        m_main->MdiArea()->setActiveSubWindow(window);
      }
}
