/*
 * Reads the row rules of one table into a cached result set, keeps a list item for the rows, and
 * turns pending edits into calls to the server. Open reads the rows and RebuildItems makes the
 * items; SetProfileRule and the items then edit the cached rows, and SaveChanges sends what was
 * modified. Field access works on one current row, so the code moves to an existing row before
 * changing it. Items hold pointers to rows and to their result set and must not outlive them. The
 * manager creates, keeps and frees the result sets.
 */
#include "CAdmSecRowResultData.h"

#include "AdmSecRowRules.h"
#include "AdmSecRules.h"
#include "AdmSecTexts.h"

#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlStatement.h>

#include <strings.h>

namespace {

constexpr unsigned kFirstOperator = 9400;
constexpr unsigned kOperatorCount = 17;
constexpr unsigned kRuleHeading = 9028;
constexpr unsigned kNoSendText = 15060;
constexpr unsigned kNoSendDetail = 15061;

// Field positions in the fetched rows; the demo select and the server select must both return
// their columns in this order.
enum : long { kProfileField = 0, kLibraryField = 1, kTableField = 2, kRuleField = 5 };

}  // namespace

CAdmSecRowResultData::~CAdmSecRowResultData() { DeleteRowItems(); }

void CAdmSecRowResultData::DeleteRowItems() {
  for (auto at = m_rowItems.rbegin(); at != m_rowItems.rend(); ++at) delete *at;
  // Clearing after the deletes lets Open, RebuildItems and the destructor call this again without
  // touching freed items.
  m_rowItems.clear();
}

// The security bypass covers just the connection and the read. Once Attach has succeeded, both
// outcomes must pass the lines that switch the bypass off and release the datasource, so the
// result is kept in opened and tested afterwards.
BOOL CAdmSecRowResultData::Open(KvlDatasource& datasource, const char* library, const char* table) {
  m_library = library;
  m_table = table;
  // Old items point to rows of the previous read, so they go first; a failed Attach or read then
  // leaves none behind.
  DeleteRowItems();
  if (!datasource.Attach()) return FALSE;
  datasource.ByPassODBCSecurity(1);
  m_demo = datasource.GetConnection()->IsKestrovaDemoDatasource() != 0;
  const int checked = m_demo ? 0 : 1;
  Create(datasource.GetConnection(), checked, checked, -1, -1);
  const CString sql = m_demo ? AdmSecRowDemoSelect(library, table) : AdmSecRowServerSelect(library, table);
  const int opened = GetRecordset() != nullptr && KvlResultData::Open(sql, nullptr);
  datasource.ByPassODBCSecurity(0);
  datasource.Release();
  if (!opened) return FALSE;
  SetListName(sql);
  // Must come before RebuildItems, since AddItem looks up the image of its profile in this list.
  if (m_profiles == nullptr) m_profiles = KvlProfileManager::GetObjectA()->GetProfileList(datasource);
  RebuildItems();
  return TRUE;
}

UINT CAdmSecRowResultData::GetProfileImage(const char* profile) const {
  const KvlListItem* listed = m_profiles == nullptr ? nullptr : m_profiles->FindProfile(profile);
  if (listed == nullptr) return KvlProfileListItem::kUser;
  const UINT image = listed->GetResource();
  // User, public and both keep their own image; another kind found in the catalog falls back to
  // the group image.
  const bool own = image == KvlProfileListItem::kUser || image == KvlProfileListItem::kPublic ||
                   image == KvlProfileListItem::kBoth;
  return own ? image : static_cast<UINT>(KvlProfileListItem::kGroup);
}

CAdmSecRowListItem* CAdmSecRowResultData::AddItem(KvlRowInfo* row) {
  // Makes the row current, so that the GetField calls below read this row and not the one used
  // last.
  MoveTo(row, 1);
  const CString profile = AdmSecTrimmed(GetField(kProfileField));
  auto* item = new CAdmSecRowListItem(profile, AdmSecTrimmed(GetField(kRuleField)), GetProfileImage(profile), row,
                                      this);
  m_rowItems.push_back(item);
  return item;
}

// Three listed records and one pending deletion give four items, the deleted one last, so a
// removed rule can still be found and revived.
void CAdmSecRowResultData::RebuildItems() {
  DeleteRowItems();
  for (int i = 0; i < GetRecordCount(); ++i) AddItem(GetRowInfo(i));
  // Deleted rows are out of the record list while their deletion is pending.
  for (int i = 0; i < GetModifiedRowCount(); ++i)
    if (GetModifiedRowInfo(i)->IsDelete()) AddItem(GetModifiedRowInfo(i));
}

BOOL CAdmSecRowResultData::RemoveItem(CAdmSecRowListItem* item) {
  for (auto at = m_rowItems.begin(); at != m_rowItems.end(); ++at)
    if (*at == item) {
      // Takes the item out without deleting it; from here on the caller has to, as SetProfileRule
      // does.
      m_rowItems.erase(at);
      return TRUE;
    }
  return FALSE;
}

void CAdmSecRowResultData::UndoRow(CAdmSecRowListItem* item) {
  // The changes must go before the field is read, or the item would take the discarded rule again.
  KvlResultData::RemoveChanges(item->GetRow());
  MoveTo(item->GetRow(), 1);
  item->m_rule = AdmSecTrimmed(GetField(kRuleField));
}

// An item whose deletion is pending is found as well, so callers that care must ask IsDeleted. On
// a miss, item is null and the current row stays where it was.
BOOL CAdmSecRowResultData::FindItem(const char* profile, CAdmSecRowListItem*& item) {
  item = nullptr;
  for (CAdmSecRowListItem* candidate : m_rowItems)
    if (strcasecmp(candidate->GetProfile(), profile) == 0) {
      item = candidate;
      MoveTo(item->GetRow(), 1);
      return TRUE;
    }
  return FALSE;
}

std::optional<CString> CAdmSecRowResultData::GetProfileRule(const char* profile) {
  CAdmSecRowListItem* item = nullptr;
  // No value means that no rule is in force, which differs from a rule that is an empty string.
  if (!FindItem(profile, item) || item->IsDeleted()) return std::nullopt;
  return item->GetRule();
}

BOOL CAdmSecRowResultData::SetProfileRule(const char* profile, const char* library, const char* table,
                                          const char* rule) {
  // A table whose rules could not be read takes no changes.
  if (!IsOpen()) return FALSE;
  CAdmSecRowListItem* item = nullptr;
  const bool found = FindItem(profile, item);
  // Deleting has four outcomes: an unknown profile gives FALSE, a row not yet saved vanishes with
  // its item, a row that was read is marked, and one marked already is left alone.
  if (AdmSecIsDeleteRule(rule)) {
    if (!found) return FALSE;
    if (item->IsAdd()) {
      // A row only added goes at once, and its item with it.
      RemoveItem(item);
      // The row is taken from the item, so the item is deleted last. Pointers to it that a caller
      // still holds are invalid afterwards.
      KvlResultData::RemoveChanges(item->GetRow());
      delete item;
    } else if (!item->IsDeleted()) {
      item->DeleteRow();
    }
    return TRUE;
  }
  if (found) {
    // This also covers a profile whose deletion is pending: SetRule lifts the deletion, so no
    // second row is added.
    item->SetRule(rule);
    return TRUE;
  }
  // The fields are filled first and AddNew then makes a row of them. The new item takes that row
  // from GetCurrentRowInfo, so nothing may move in between.
  SetField(kProfileField, profile);
  SetField(kLibraryField, library != nullptr ? library : static_cast<const char*>(m_library));
  SetField(kTableField, table != nullptr ? table : static_cast<const char*>(m_table));
  SetField(kRuleField, rule);
  AddNew();
  m_rowItems.push_back(new CAdmSecRowListItem(profile, rule, GetProfileImage(profile), GetCurrentRowInfo(), this));
  return TRUE;
}

CString CAdmSecRowResultData::GetCommonRule(const CObArray& profiles) {
  std::vector<std::optional<CString>> rules;
  // The array must hold KvlListItem pointers, since the cast is unchecked. The lookups also move
  // the current row.
  for (int i = 0; i < profiles.GetSize(); ++i)
    rules.push_back(GetProfileRule(static_cast<KvlListItem*>(profiles[i])->GetString()));
  return AdmSecCommonRule(rules, AdmSecText(kAdmSecPartialMark));
}

// Works in two passes, checking the names of all changes before anything is sent. With three
// changes and one bad name, no call goes out and the messages name that one.
BOOL CAdmSecRowResultData::SaveChanges() {
  m_messages.RemoveAll();
  std::vector<AdmSecRowChange> changes;
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    KvlRowInfo* row = GetModifiedRowInfo(i);
    MoveTo(row, 1);
    AdmSecRowChange change{AdmSecTrimmed(GetField(kLibraryField)), AdmSecTrimmed(GetField(kTableField)),
                           AdmSecTrimmed(GetField(kProfileField)), GetField(kRuleField), row->IsDelete() != 0};
    // A name that is no system name could change what the call says: nothing is sent.
    if (!AdmSecIsProfileName(change.profile) || !AdmSecIsSystemName(change.library) ||
        !AdmSecIsSystemName(change.table))
      m_messages.Add("E - " + AdmSecText(kAdmSecBadName) + "\n" + change.profile + " - " + change.library + "/" +
                     change.table);
    // A change with a bad name is added too but not sent, since a message ends the save below;
    // going on reports further bad names in the same attempt.
    changes.push_back(change);
  }
  if (!m_messages.IsEmpty()) return FALSE;
  KvlDatabase* database = GetConnection() == nullptr ? nullptr : GetConnection()->GetConnectionObject();
  if (database == nullptr || !database->IsKestrovaDataSource()) {
    // The demo source keeps its changes in the cache alone; no other source can take them.
    if (m_demo) return TRUE;
    m_messages.Add("E - " + AdmSecText(kNoSendText) + "\n" + AdmSecText(kNoSendDetail));
    return FALSE;
  }
  KvlStatement statement(*database);
  if (!statement.AllocateStatement()) {
    m_messages.Append(statement.m_strErrors);
    return FALSE;
  }
  for (const CString& call : AdmSecRowCalls(changes)) {
    // Emptied so that Append adds just the messages of this call. Those of a successful call are
    // kept too.
    statement.m_strErrors.RemoveAll();
    const BOOL sent = statement.ExecuteDirect(call);
    m_messages.Append(statement.m_strErrors);
    // The first failure ends the loop; calls sent before it are not taken back here.
    if (!sent) return FALSE;
  }
  return TRUE;
}

BOOL CAdmSecRowResultData::CloseResults() {
  if (IsOpen()) PurgeResults();
  return TRUE;
}

CString CAdmSecRowResultData::GetDatasourceName() const {
  return GetConnection() == nullptr ? CString() : GetConnection()->GetConnectionName();
}

BOOL CAdmSecRowResultData::GetExportHeader(CString& line) {
  line = "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\n";
  return TRUE;
}

BOOL CAdmSecRowResultData::GetExportLine(CString& line) {
  bool split = false;
  line = AdmSecRowExportLine(GetField(kLibraryField), GetField(kTableField), GetField(kProfileField),
                             GetField(kRuleField), split);
  // The line is still handed out when a value was split; the warning waits until
  // TakeExportWarnings collects it.
  if (split)
    m_exportWarnings.Add("I - " + AdmSecText(kAdmSecValueSplit) + "\n" + AdmSecTrimmed(GetField(kProfileField)) +
                         " - " + AdmSecTrimmed(GetField(kLibraryField)) + "/" + AdmSecTrimmed(GetField(kTableField)));
  return TRUE;
}

void CAdmSecRowResultData::TakeExportWarnings(CStringArray& out) {
  out.Append(m_exportWarnings);
  m_exportWarnings.RemoveAll();
}

// The base takes the row pointer as a long, so this needs a platform whose long can hold a
// pointer.
CAdmSecRowListItem::CAdmSecRowListItem(const char* profile, const char* rule, UINT image, KvlRowInfo* row,
                                       CAdmSecRowResultData* data)
    : KvlDataListItem(image, reinterpret_cast<long>(row), data), m_profile(profile), m_rule(rule) {}

BOOL CAdmSecRowListItem::GetField(long column, CString& value) const {
  // Answers for the rule column alone; the profile comes from the overload that returns a
  // reference.
  if (column != 1) {
    value.Empty();
    return FALSE;
  }
  value = m_rule;
  return TRUE;
}

void CAdmSecRowListItem::SetRule(const char* rule) {
  m_rule = rule;
  KvlResultData* data = GetResultData();
  // A row whose deletion is pending comes back with the new rule.
  if (GetRow()->IsDelete()) data->RemoveChanges(GetRow());
  // SetField and Edit work on the current row, so the move comes after a pending deletion is
  // lifted and before the field is set.
  data->MoveTo(GetRow(), 1);
  data->SetField(kRuleField, rule);
  data->Edit();
}

// The item keeps its rule and its place in the list; the pending deletion is what makes
// GetProfileRule pass it over.
void CAdmSecRowListItem::DeleteRow() {
  GetResultData()->MoveTo(GetRow(), 1);
  GetResultData()->Delete();
}

KvlListItem* CAdmSecRowListItem::GetProfileItem() const {
  KvlDatasource datasource(GetResultData()->GetConnection()->GetConnectionName());
  return KvlProfileManager::GetObjectA()->FindProfile(datasource, m_profile);
}

CAdmSecRowOperatorListItem::CAdmSecRowOperatorListItem(const char* op, const char* description)
    : KvlStringListItem(CString(op) + "\t" + description), m_operator(op), m_description(description) {}

BOOL CAdmSecRowOperatorListItem::GetField(long column, CString& value) const {
  value = column == 1 ? m_description : m_operator;
  // FALSE marks an empty text, such as the description of an operator whose resource text has no
  // tab.
  return !value.IsEmpty();
}

CAdmSecRowManager* CAdmSecRowManager::GetObject() {
  if (m_Self == nullptr) {
    m_Self = new CAdmSecRowManager;
    KvlInfoManagerSet::AddManager(m_Self);
  }
  return m_Self;
}

CAdmSecRowManager::CAdmSecRowManager() {
  KvlAddColumnHeading(m_headings, kAdmSecProfileHeading, "Profile", 0, 1, 15, 1);
  KvlAddColumnHeading(m_headings, kRuleHeading, "Rule", 1, 1, 100, 1);
}

CAdmSecRowManager::~CAdmSecRowManager() {
  for (CAdmSecRowResultData* data : m_results) {
    data->CloseResults();
    delete data;
  }
  for (int i = 0; i < m_headings.GetSize(); ++i) delete m_headings[i];
  for (CAdmSecRowOperatorListItem* item : m_operators) delete item;
  // Lets the next GetObject create a new manager instead of returning the deleted one.
  if (m_Self == this) m_Self = nullptr;
}

// The caller gets new headings to free; the manager's own are deleted in its destructor.
int CAdmSecRowManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const {
  for (int i = 0; i < m_headings.GetSize(); ++i) {
    const KvlDisplayColumnHeading* heading = m_headings[i];
    headings.Add(new KvlDisplayColumnHeading(heading->m_strHeading, heading->m_nField, heading->m_nKind,
                                             heading->m_nWidth, heading->m_nVisible));
  }
  return 1;
}

// The data is handed back and kept even when opening failed, so the caller should still pass it to
// FreeResultData; otherwise it lives as long as the manager.
BOOL CAdmSecRowManager::OpenResultData(KvlDatasource& datasource, const char* library, const char* table,
                                       CAdmSecRowResultData*& data, CWnd* window) {
  data = new CAdmSecRowResultData;
  const BOOL opened = data->Open(datasource, library, table);
  m_results.push_back(data);
  if (window != nullptr) data->RegisterControl(window);
  return opened;
}

void CAdmSecRowManager::FreeResultData(CAdmSecRowResultData* data) {
  for (auto at = m_results.begin(); at != m_results.end(); ++at)
    if (*at == data) {
      // The erase invalidates the iterator, so the method returns from inside the loop. A pointer
      // that is not in the list, null included, is left alone.
      m_results.erase(at);
      data->CloseResults();
      delete data;
      return;
    }
}

const std::vector<CAdmSecRowOperatorListItem*>& CAdmSecRowManager::GetOperators() {
  // The first call loads the texts 9400 to 9416; later calls return the same items, which stay the
  // manager's to delete.
  if (m_operators.empty())
    for (unsigned id = kFirstOperator; id < kFirstOperator + kOperatorCount; ++id) {
      const CString text = AdmSecText(id);
      // The text splits at its first tab: "A", tab, "B" gives operator A with description B, while
      // a text without a tab becomes an operator with an empty description.
      const int tab = text.Find('\t');
      m_operators.push_back(tab < 0 ? new CAdmSecRowOperatorListItem(text, "")
                                    : new CAdmSecRowOperatorListItem(text.Left(tab), text.Mid(tab + 1)));
    }
  return m_operators;
}
