/*
 * Keeps one application's profile rows in memory, records additions and removals as row states,
 * and turns those into procedure calls. Load replaces the rows, AddProfile and RemoveProfile
 * change them locally, SaveChanges sends the pending calls, and ApplyChanges then settles the
 * states; without that last step the same calls would be built again. m_rows owns the rows, while
 * the list items are deleted by this class and point into those rows, so both must change
 * together.
 */
#include "PelDataAdminData.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlStatement.h>

#include <algorithm>

namespace {

constexpr int kAdmFieldCount = 6;
constexpr int kAdmProfile = 1;
constexpr unsigned kAdmNoSendText = 15060;
constexpr unsigned kAdmNoSendDetail = 15061;
// The added-row images of user, group and the two further kinds.
constexpr UINT kAdmAddedUser = 15002, kAdmAddedGroup = 15004, kAdmAddedKindA = 15005, kAdmAddedKindB = 15003;

}  // namespace

// The name is a trimmed copy, whereas the row is borrowed and must outlive the item.
PelDataAdminListItem::PelDataAdminListItem(UINT imageId, PelDataAdminRow* row)
    : KvlListItem(imageId), m_name(row->fields[kAdmProfile]), m_row(row) {
  m_name.TrimRight();
}

const CString& PelDataAdminListItem::GetField(long column) {
  // Column 0 shows the profile name, although fields[0] holds the application. A column out of
  // range gives the nearest field here, while the overload with a value argument returns FALSE.
  return column == 0 ? m_name : m_row->fields[std::clamp<long>(column, 0, kAdmFieldCount - 1)];
}

BOOL PelDataAdminListItem::GetField(const char*, CString& value) const {
  value = m_name;
  return TRUE;
}

BOOL PelDataAdminListItem::GetField(long column, CString& value) const {
  if (column < 0 || column >= kAdmFieldCount) return FALSE;
  value = column == 0 ? m_name : m_row->fields[column];
  return TRUE;
}

PelDataAdminResultData::PelDataAdminResultData() = default;

PelDataAdminResultData::~PelDataAdminResultData() {
  for (PelDataAdminListItem* item : m_items) delete item;
}

UINT PelDataAdminResultData::KindOf(const CString& name) const {
  const auto found = m_kinds.find(name);
  // A name without a known kind counts as a user.
  return found == m_kinds.end() ? static_cast<UINT>(kImageUser) : found->second;
}

UINT PelDataAdminResultData::ImageOf(const PelDataAdminRow& row) const {
  // Trimmed before the lookup, because rows read from the server may carry trailing blanks.
  CString name = row.fields[kAdmProfile];
  name.TrimRight();
  const UINT kind = KindOf(name);
  switch (row.state) {
    case PelDataAdminRow::kDeleted:
      return kImageRemoved;
    case PelDataAdminRow::kAdded:
      return kind == kImageGroup ? kAdmAddedGroup
             : kind == kImageKindA ? kAdmAddedKindA
             : kind == kImageKindB ? kAdmAddedKindB
                                   : kAdmAddedUser;
    default:
      return kind;
  }
}

// Makes one new item per row, in row order. Item pointers taken earlier are invalid afterwards.
void PelDataAdminResultData::RebuildItems() {
  for (PelDataAdminListItem* item : m_items) delete item;
  m_items.clear();
  for (const auto& row : m_rows) m_items.push_back(new PelDataAdminListItem(ImageOf(*row), row.get()));
}

bool PelDataAdminResultData::Load(KvlDatasource& datasource) {
  if (!datasource.Attach()) return false;
  m_demo = datasource.IsKestrovaDemoDatasource() != 0;
  const CString sql =
      m_demo ? "SELECT APPLICATION_NAME, USER_PROFILE, KEY_WORD, ATTRIBUTE_VALUE, SETTING_TYPE, CHANGE_ALLOWED"
               " FROM SP_RTV_APL_INI_SETTINGS WHERE APPLICATION_NAME=" + KveQuoteSqlText(m_application)
             : "SELECT AIAPP, AIGRP, AIKEYWD, AIVALUE, AITYPE, AICHGALW  FROM KVAPLINI WHERE AIAPP=" +
                   KveQuoteSqlText(m_application);
  // Switched on for this read alone; success and failure both pass the line that switches it off
  // before the release.
  datasource.ByPassODBCSecurity(1);
  std::vector<std::unique_ptr<PelDataAdminRow>> rows;
  bool read = false;
  if (KvlDatabase* database = datasource.GetConnection()->GetConnectionObject()) {
    KvlStatement statement(*database);
    read = statement.AllocateStatement() && statement.ExecuteDirect(sql);
    while (read && statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
      auto row = std::make_unique<PelDataAdminRow>();
      for (int i = 0; read && i < kAdmFieldCount; ++i) {
        int isNull = 0;
        read = statement.GetData(i + 1, row->fields[i], 256, isNull) != 0;
      }
      rows.push_back(std::move(row));
    }
    // The loop also ends when a fetch fails, so the rows count as complete only if the end of the
    // data was reached.
    if (read && statement.m_nRetCode != SQL_NO_DATA) read = false;
  }
  datasource.ByPassODBCSecurity(0);
  datasource.Release();
  // The rows were gathered in a local list, so a failed read leaves the earlier rows and items in
  // place.
  if (!read) return false;
  m_rows = std::move(rows);
  RebuildItems();
  return true;
}

PelDataAdminListItem* PelDataAdminResultData::FindItem(const CString& name) const {
  for (PelDataAdminListItem* item : m_items)
    if (item->GetString() == name) return item;
  return nullptr;
}

// Returns the new item, or null when the name is already listed. Null also covers the case where a
// removed profile was brought back, so it does not mean that nothing changed.
PelDataAdminListItem* PelDataAdminResultData::AddProfile(const CString& name) {
  if (PelDataAdminListItem* item = FindItem(name)) {
    if (item->IsDeleted()) {
      // Adding a profile that is marked for removal just cancels the removal, and no call will be
      // sent for it.
      item->Row()->state = PelDataAdminRow::kUnchanged;
      item->SetResource(ImageOf(*item->Row()));
    }
    return nullptr;
  }
  auto row = std::make_unique<PelDataAdminRow>();
  row->fields[0] = m_application;
  row->fields[kAdmProfile] = name;
  row->fields[2] = "KEY";
  row->fields[3] = "Y";
  row->state = PelDataAdminRow::kAdded;
  auto* item = new PelDataAdminListItem(ImageOf(*row), row.get());
  // Moving the pointer leaves the row at its address, so the item made above stays valid, also
  // when the vector grows.
  m_rows.push_back(std::move(row));
  m_items.push_back(item);
  return item;
}

// True means the item is gone and the caller must drop its pointer. False means that the name was
// not found or that the item stays listed, marked as removed.
bool PelDataAdminResultData::RemoveProfile(const CString& name) {
  PelDataAdminListItem* item = FindItem(name);
  if (item == nullptr) return false;
  // The server has not been told of an added row, so it is dropped without leaving a change
  // behind.
  if (item->Row()->state == PelDataAdminRow::kAdded) {
    // Taken before the item is deleted, as the row has to be found afterwards.
    PelDataAdminRow* row = item->Row();
    m_items.erase(std::find(m_items.begin(), m_items.end(), item));
    delete item;
    m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& r) { return r.get() == row; }));
    return true;
  }
  if (item->Row()->state == PelDataAdminRow::kUnchanged) {
    item->Row()->state = PelDataAdminRow::kDeleted;
    item->SetResource(kImageRemoved);
  }
  return false;
}

bool PelDataAdminResultData::HasChanges() const {
  return std::any_of(m_rows.begin(), m_rows.end(),
                     [](const auto& row) { return row->state != PelDataAdminRow::kUnchanged; });
}

// Texts go in as literals with their apostrophes doubled: a profile name
// cannot end the literal early.
std::vector<CString> PelDataAdminResultData::BuildCalls() const {
  std::vector<CString> calls;
  for (const auto& row : m_rows) {
    if (row->state == PelDataAdminRow::kUnchanged) continue;
    CString profile = row->fields[kAdmProfile];
    profile.TrimRight();
    // Adding sends the keyword with a quoted Y, removing sends it without a value. Adding BOB to
    // APP gives {call sp_update_application_ini(NULL,'APP','BOB',PC,0,'KVSECOFR "Y"')}.
    const CString value = row->state == PelDataAdminRow::kAdded ? "KVSECOFR \"Y\"" : "KVSECOFR ";
    calls.push_back("{call sp_update_application_ini(NULL," + KveQuoteSqlText(m_application) + "," +
                    KveQuoteSqlText(profile) + ",PC,0," + KveQuoteSqlText(value) + ")}");
  }
  return calls;
}

int PelDataAdminResultData::SaveChanges(KvlDatasource& datasource) {
  m_errors.RemoveAll();
  KvlDatabase* database =
      datasource.GetConnection() != nullptr ? datasource.GetConnection()->GetConnectionObject() : nullptr;
  if (database == nullptr || !database->IsKestrovaDataSource()) {
    // The demo keeps its changes here alone; another driver's source can
    // take nothing, so its save fails and the changes stay.
    if (m_demo) return 1;
    m_errors.Add(KvToCString(KvResources::LoadString(kAdmNoSendText) + "\n" + KvResources::LoadString(kAdmNoSendDetail)));
    return 0;
  }
  KvlStatement statement(*database);
  if (!statement.AllocateStatement()) {
    m_errors.Append(statement.m_strErrors);
    return 0;
  }
  for (const CString& call : BuildCalls()) {
    const BOOL sent = statement.ExecuteDirect(call);
    // Closes the cursor so that the same statement can run the next call.
    statement.FreeStmt(SQL_CLOSE);
    m_errors.Append(statement.m_strErrors);
    // Emptied after copying, or the next round would append the same messages again.
    statement.m_strErrors.RemoveAll();
    // Stops at the first failure. Earlier calls have already run, and as no row state changes
    // here, another save sends them again.
    if (!sent) return 0;
  }
  return 1;
}

void PelDataAdminResultData::ApplyChanges() {
  // Removed rows must go before the states are reset, or they would return as unchanged. Their
  // items point to freed rows until RebuildItems replaces them, so nothing may read the items in
  // between.
  std::erase_if(m_rows, [](const auto& row) { return row->state == PelDataAdminRow::kDeleted; });
  for (const auto& row : m_rows) row->state = PelDataAdminRow::kUnchanged;
  RebuildItems();
}
