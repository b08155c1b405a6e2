#include "AdmSecImportEditors.h"

#include "CAdmSecEditFrame.h"

#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlListItemArray.h>
#include <PelMainFrame.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <set>
#include <string>

namespace {

constexpr UINT kAskSave = 15007;
constexpr char kTemporaryFolder[] = "*TEMP";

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

AdmSecImportEditors::~AdmSecImportEditors() = default;

BOOL AdmSecImportEditors::Open(const std::vector<AdmSecImportRecord>& records, KvlConnection* connection,
                               bool show) {
  std::vector<KvlListItem*> objects[kKinds];
  std::set<std::string> seen[kKinds];
  for (const AdmSecImportRecord& record : records) {
    if (record.level < 0) continue;  // a rule alone names no privilege object
    const int kind = static_cast<int>(record.kind);
    if (!seen[kind].insert(static_cast<const char*>(record.ObjectKey())).second) continue;
    m_objects.push_back(MakeObject(record, connection));
    objects[kind].push_back(m_objects.back().get());
  }
  for (int kind = 0; kind < kKinds; ++kind)
    if (!objects[kind].empty() && !OpenKind(kind, objects[kind], show)) return FALSE;
  return TRUE;
}

BOOL AdmSecImportEditors::OpenKind(int kind, const std::vector<KvlListItem*>& objects, bool show) {
  KvlListItemArray items;
  for (KvlListItem* object : objects) items.Add(object);
  CAdmSecEditFrame* frame = nullptr;
  const int made = CAdmSecEditFrame::OpenEditor(items, m_main, frame, true, false);
  if (frame == nullptr) return FALSE;
  if (made == 1) {
    if (!show) SetVisible(frame, false);
    frame->SetOwnsObjects(true);
    for (auto& owned : m_objects)
      for (KvlListItem* object : objects)
        if (owned.get() == object) owned.release();
  } else if (frame->IsModified()) {
    // The user's own edits are saved or dropped before the import adds to them.
    const int answer = AfxMessageBox(kAskSave, MB_YESNOCANCEL);
    if (answer == IDCANCEL || (answer == IDYES && !frame->Save())) return FALSE;
    if (answer == IDNO) frame->RemoveChanges();
    frame->FillProfilesList();
  }
  m_editors[kind] = frame;
  return TRUE;
}

void AdmSecImportEditors::Apply(const std::vector<AdmSecImportRecord>& records,
                                std::vector<AdmSecImportMessage>& messages) {
  for (const AdmSecImportRecord& record : records) {
    CAdmSecEditFrame* frame = record.level < 0 ? nullptr : m_editors[static_cast<int>(record.kind)];
    CAdmSecResultData* data = frame != nullptr ? frame->GetResultData() : nullptr;
    int level = 0;
    // Removing needs a privilege to remove; a row rule needs the row editor.
    const bool refused = data == nullptr || record.HasRule() ||
                         (record.level == kAdmSecNone && !data->GetLevel(record.ObjectKey(), record.profile, level));
    if (!refused) {
      data->SetLevel(record.ObjectKey(), record.profile, record.level);
      continue;
    }
    std::vector<std::string> values = {static_cast<const char*>(record.ObjectPath()),
                                       static_cast<const char*>(record.profile),
                                       static_cast<const char*>(record.authority)};
    if (record.HasRule()) values.push_back(static_cast<const char*>(record.rule));
    messages.push_back({record.line, kAdmSecImpRefused, kAdmSecImpRefusedDetail, values});
  }
}

void AdmSecImportEditors::Finish(bool show) {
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
  return false;
}

BOOL AdmSecImportEditors::Save(KvlDatasource& datasource, CStringArray& messages) {
  if (!datasource.Attach()) return FALSE;
  const bool demo = datasource.IsKestrovaDemoDatasource() != 0;
  if (!demo) {
    datasource.EnableTransactions(1);
    datasource.StartTransaction();
  }
  BOOL saved = TRUE;
  for (CAdmSecEditFrame* frame : m_editors)
    if (frame != nullptr && frame->IsModified()) {
      saved = frame->SaveChanges() && saved;
      messages.Append(*frame->GetErrorMessages());
    }
  if (!demo) {
    if (saved)
      datasource.Commit();
    else
      datasource.Rollback();
    datasource.EnableTransactions(0);
  }
  datasource.Release();
  if (saved)
    for (CAdmSecEditFrame* frame : m_editors)
      if (frame != nullptr && frame->IsModified()) {
        frame->ApplyChanges();
        frame->FillProfilesList();
      }
  return saved;
}

void AdmSecImportEditors::CloseDiscarding() {
  for (CAdmSecEditFrame*& frame : m_editors) {
    if (frame != nullptr) frame->DiscardAndClose();
    frame = nullptr;
  }
}

void AdmSecImportEditors::ShowAndRelease() {
  Finish(true);
  for (CAdmSecEditFrame*& frame : m_editors) frame = nullptr;
}
