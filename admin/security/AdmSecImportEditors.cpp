/*
 * Carries import records into the security and row-security editors. Open builds list items for
 * the objects named and gets an editor per kind, Apply sets the records in them line by line, and
 * Save sends the changes between one begin and one end. The editor pointers are the shared state:
 * Open sets them, the later steps pass over null ones, and CloseDiscarding or ShowAndRelease
 * clears them. List items stay in m_objects until an editor takes them over.
 */
#include "AdmSecImportEditors.h"

#include "AdmSecRowCheck.h"
#include "AdmSecTexts.h"
#include "AdmSecTransaction.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecRowEditFrame.h"

#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlListItemArray.h>
#include <PelMainFrame.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr char kTemporaryFolder[] = "*TEMP";

// Packs the record's names into a favorite item's value text, using the system name wherever the
// text also wants another name. Any kind that is neither library nor table is built as a column.
std::unique_ptr<KvlListItem> MakeObject(const AdmSecImportRecord& r, KvlConnection* connection) {
  if (r.kind == AdmSecImportKind::kLibrary)
    return std::make_unique<KvlFavoriteCollectionListItem>(
        KvlFavoriteCollectionListItem::GenerateValueText(r.library, r.library, ""), kTemporaryFolder, connection);
  if (r.kind == AdmSecImportKind::kTable)
    return std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", r.table, r.table, r.table, r.library, r.library),
        kTemporaryFolder, connection);
  return std::make_unique<KvlFavoriteColumnListItem>(
      KvlFavoriteColumnListItem::GenerateValueText(r.column, r.column, r.column, r.table, r.table, r.library,
                                                   r.library),
      kTemporaryFolder, connection);
}

void SetVisible(CAdmSecEditFrame* frame, bool visible) {
  if (QMdiSubWindow* window = frame->SubWindow()) window->setVisible(visible);
}

}  // namespace

// Defined here because the header only forward-declares KvlListItem, and destroying m_objects
// needs the complete type.
AdmSecImportEditors::~AdmSecImportEditors() = default;

BOOL AdmSecImportEditors::Open(const std::vector<AdmSecImportRecord>& records, KvlConnection* connection,
                               bool show) {
  // Objects are gathered once per key, but separately for levels and rules. Two lines for table T,
  // one with READ and one with READ and a rule, give one item in objects[1] and a second one in
  // tables, because each editor may take ownership of its own.
  std::vector<KvlListItem*> objects[kKinds], tables;
  std::set<std::string> seen[kKinds], ruled;
  for (const AdmSecImportRecord& record : records) {
    const int kind = static_cast<int>(record.kind);
    const std::string key = static_cast<const char*>(record.ObjectKey());
    if (record.level >= 0 && seen[kind].insert(key).second) {
      m_objects.push_back(MakeObject(record, connection));
      objects[kind].push_back(m_objects.back().get());
    }
    if (record.HasRule() && ruled.insert(key).second) {
      m_objects.push_back(MakeObject(record, connection));
      tables.push_back(m_objects.back().get());
    }
  }
  // Stops at the first kind that fails; the editors opened before it stay in m_editors, where
  // CloseDiscarding still reaches them.
  for (int kind = 0; kind < kKinds; ++kind)
    if (!objects[kind].empty() && !OpenKind(kind, objects[kind], show)) return FALSE;
  return tables.empty() || OpenRows(tables, show);
}

// Gives up ownership without deleting, leaving null entries in m_objects. Call it only for objects
// a frame has been told it owns, or they would leak.
void AdmSecImportEditors::Release(const std::vector<KvlListItem*>& objects) {
  for (auto& owned : m_objects)
    for (KvlListItem* object : objects)
      if (owned.get() == object) owned.release();
}

BOOL AdmSecImportEditors::OpenKind(int kind, const std::vector<KvlListItem*>& objects, bool show) {
  KvlListItemArray items;
  for (KvlListItem* object : objects) items.Add(object);
  CAdmSecEditFrame* frame = nullptr;
  // A result of 1 is handled as a new editor, which becomes the owner of the items. Otherwise the
  // frame was already there, and the items built here stay in m_objects.
  const int made = CAdmSecEditFrame::OpenEditor(items, m_main, frame, true, false);
  if (frame == nullptr) return FALSE;
  if (made == 1) {
    if (!show) SetVisible(frame, false);
    frame->SetOwnsObjects(true);
    Release(objects);
  } else if (frame->IsModified()) {
    // The user's own edits are saved or dropped before the import adds to them.
    const int answer = AfxMessageBox(kAdmSecAskSave, MB_YESNOCANCEL);
    // Returning here leaves m_editors[kind] unset, so a later CloseDiscarding does not close the
    // editor whose changes the user wanted to keep.
    if (answer == IDCANCEL || (answer == IDYES && !frame->Save())) return FALSE;
    if (answer == IDNO) frame->RemoveChanges();
    frame->FillProfilesList();
  }
  m_editors[kind] = frame;
  return TRUE;
}

BOOL AdmSecImportEditors::OpenRows(const std::vector<KvlListItem*>& tables, bool show) {
  KvlListItemArray items;
  for (KvlListItem* table : tables) items.Add(table);
  CAdmSecRowEditFrame* frame = nullptr;
  // Works as in OpenKind: only for a new editor do the items change owner.
  const int made = CAdmSecRowEditFrame::OpenEditor(items, m_main, frame, true, show);
  if (frame == nullptr) return FALSE;
  if (made == 1) {
    if (QMdiSubWindow* window = frame->SubWindow(); window != nullptr && !show) window->setVisible(false);
    frame->SetOwnsItems();
    Release(tables);
  } else if (frame->IsModified()) {
    const int answer = AfxMessageBox(kAdmSecAskSave, MB_YESNOCANCEL);
    // As in OpenKind, a cancel or failed save returns before m_rowEditor is set.
    if (answer == IDCANCEL || (answer == IDYES && !frame->SaveChanges())) return FALSE;
    if (answer == IDNO) frame->UndoAllChanges();
  }
  m_rowEditor = frame;
  return TRUE;
}

// Runs everything that can refuse the line before it sets the level, so a refused rule does not
// leave half a line applied. A line with neither a matching editor nor its object's table in the
// row editor is refused.
bool AdmSecImportEditors::ApplyLine(const AdmSecImportRecord& record) {
  CAdmSecEditFrame* frame = record.level < 0 ? nullptr : m_editors[static_cast<int>(record.kind)];
  CAdmSecResultData* data = frame != nullptr ? frame->GetResultData() : nullptr;
  int level = 0;
  // Removing needs a privilege to remove.
  if (record.level >= 0 &&
      (data == nullptr || (record.level == kAdmSecNone && !data->GetLevel(record.ObjectKey(), record.profile, level))))
    return false;
  if (record.HasRule()) {
    if (m_rowEditor == nullptr) return false;
    const CString key = record.ObjectKey();
    const auto& tables = m_rowEditor->GetTables();
    // TableKey must have the TABLE/LIB form of ObjectKey for the match to work.
    auto table = std::find_if(tables.begin(), tables.end(),
                              [&key](KvlListItem* t) { return CAdmSecRowEditFrame::TableKey(t) == key; });
    // The table is selected before the check, because the check builds its statement from the
    // library and table of the row editor's current result data.
    if (table == tables.end() || !m_rowEditor->SelectTable(*table, false)) return false;
    // The rule must pass the check (the server's prepare) before it is pending.
    if (!AdmSecTestRowRule(m_rowEditor->GetResultData(), record.rule, nullptr)) return false;
    if (!m_rowEditor->SetProfileRule(key, record.profile, record.rule)) return false;
  }
  // data cannot be null here: a line with a level but no data was refused at the top.
  if (record.level >= 0) data->SetLevel(record.ObjectKey(), record.profile, record.level);
  return true;
}

void AdmSecImportEditors::Apply(const std::vector<AdmSecImportRecord>& records,
                                std::vector<AdmSecImportMessage>& messages) {
  // A refused line only adds its message; the lines after it are still tried.
  for (const AdmSecImportRecord& record : records) {
    if (ApplyLine(record)) continue;
    std::vector<std::string> values = {static_cast<const char*>(record.ObjectPath()),
                                       static_cast<const char*>(record.profile),
                                       static_cast<const char*>(record.authority)};
    // The value is passed even when there is no rule, so the detail text gets four values either
    // way.
    values.push_back(record.HasRule() ? static_cast<const char*>(record.rule) : "");
    messages.push_back({record.line, kAdmSecImpRefused, kAdmSecImpRefusedDetail, values});
  }
}

void AdmSecImportEditors::Finish(bool show) {
  if (m_rowEditor != nullptr) {
    m_rowEditor->ShowFirstTable();
    if (show) {
      if (QMdiSubWindow* window = m_rowEditor->SubWindow()) window->setVisible(true);
    }
  }
  // Each shown frame is made active in turn, so the last one present wins: columns before tables
  // before libraries.
  for (CAdmSecEditFrame* frame : m_editors) {
    if (frame == nullptr) continue;
    frame->FillProfilesList();
    if (show) {
      SetVisible(frame, true);
      if (QMdiSubWindow* window = frame->SubWindow()) m_main->MdiArea()->setActiveSubWindow(window);
    }
  }
}

bool AdmSecImportEditors::IsModified() const {
  for (CAdmSecEditFrame* frame : m_editors)
    if (frame != nullptr && frame->IsModified()) return true;
  return m_rowEditor != nullptr && m_rowEditor->IsModified();
}

BOOL AdmSecImportEditors::Save(KvlDatasource& datasource, CStringArray& messages) {
  if (!datasource.Attach()) return FALSE;
  // Every editor is sent, so that the messages tell of each; one failure fails them all.
  const BOOL begun = AdmSecBeginSave(datasource);
  // Starting from begun means a failed begin reaches AdmSecEndSave as a failure, with no editor
  // having sent anything.
  BOOL sent = begun;
  for (CAdmSecEditFrame* frame : m_editors)
    if (begun && frame != nullptr && frame->IsModified()) {
      // The call stands left of && so that an earlier failure cannot short-circuit it away.
      sent = frame->SaveChanges() && sent;
      messages.Append(*frame->GetErrorMessages());
    }
  const bool rows = m_rowEditor != nullptr && m_rowEditor->IsModified();
  if (begun && rows) {
    sent = m_rowEditor->SaveAll() && sent;
    messages.Append(*m_rowEditor->GetErrorMessages());
  }
  const BOOL saved = AdmSecEndSave(datasource, sent, messages);
  datasource.Release();
  // The editors take their changes as saved only after AdmSecEndSave has succeeded; after a
  // failure neither ApplyAll nor ShowSaved is called.
  if (saved && rows) m_rowEditor->ApplyAll();
  if (saved)
    for (CAdmSecEditFrame* frame : m_editors)
      if (frame != nullptr && frame->IsModified()) frame->ShowSaved();
  return saved;
}

void AdmSecImportEditors::CloseDiscarding() {
  if (m_rowEditor != nullptr) m_rowEditor->CloseDiscard();
  m_rowEditor = nullptr;
  // Taken by reference so that the member itself is cleared and a later call does not use a closed
  // frame.
  for (CAdmSecEditFrame*& frame : m_editors) {
    if (frame != nullptr) frame->DiscardAndClose();
    frame = nullptr;
  }
}

void AdmSecImportEditors::ShowAndRelease() {
  // Must come before the pointers are cleared, since Finish reaches the editors through them.
  // Afterwards CloseDiscarding and Save no longer touch these editors.
  Finish(true);
  for (CAdmSecEditFrame*& frame : m_editors) frame = nullptr;
  m_rowEditor = nullptr;
}
