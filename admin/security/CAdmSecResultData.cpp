/*
 * Shows the privileges on the selected objects as one list item per profile, lets levels be
 * changed in the cached rows and sends the pending changes to the server. The column table per
 * kind decides where profile, object parts and authority sit, and reading, key building, saving
 * and export all go through it. Rows are read and written through one shared current row, so a
 * method first moves to the row it means and then uses the fields. Level changes end by refreshing
 * the profile's summary texts and image. A save checks all changed rows first, then merges them
 * into lines and sends one statement per line.
 */
#include "CAdmSecResultData.h"

#include "AdmSecTexts.h"

#include <KvResourceModule.h>
#include <KvlAuthority.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlProfileManager.h>
#include <KvlStatement.h>

#include <QString>

#include <strings.h>

namespace {

// Per kind: the profile, object (object-key order) and authority columns.
struct KindColumns {
  int profile;
  std::vector<int> object;
  int authority;
};

const KindColumns& Columns(AdmSecKind kind) {
  // The rows are picked by the numeric value of the kind, so their order must follow the
  // enumerators. The object columns stand in the order in which their values appear in the object
  // key: {3, 2, 1} gives a key of column 3, column 2 and column 1, joined by slashes.
  static const KindColumns kinds[] = {{0, {1}, 2}, {0, {2, 1}, 3}, {0, {3, 2, 1}, 4}, {10, {0}, 12}};
  return kinds[static_cast<int>(kind)];
}

// The changed variant of a profile image.
UINT ChangedImage(UINT image) {
  switch (image) {
    case 16911: return 15004;
    case 16938: return 15005;
    case 16939: return 15003;
    default: return 15002;
  }
}

}  // namespace

CString AdmSecText(unsigned id) { return KvResources::LoadString(id).toUtf8().constData(); }

CAdmSecResultData::CAdmSecResultData(AdmSecKind kind) : m_kind(kind) {}

CAdmSecResultData::~CAdmSecResultData() {
  if (!m_ownsObjects) return;
  // The pointers are gathered into a list of their own first, so the walk through the map has
  // ended before the first object is deleted.
  for (KvlListItem* object : [this] {
         std::vector<KvlListItem*> objects;
         POSITION at = GetKeyMap().GetStartPosition();
         while (at != nullptr) {
           CString key;
           void* item = nullptr;
           GetKeyMap().GetNextAssoc(at, key, item);
           objects.push_back(static_cast<KvlListItem*>(item));
         }
         return objects;
       }())
    delete object;
}

void CAdmSecResultData::OnOpened(KvlDatasource* datasource) {
  SetProfileList(KvlProfileManager::GetObjectA()->GetProfileList(*datasource));
}

int CAdmSecResultData::GetProfileColumn() const { return Columns(m_kind).profile; }
int CAdmSecResultData::GetObjectColumn() const { return Columns(m_kind).object.front(); }
int CAdmSecResultData::GetAuthorityColumn() const { return Columns(m_kind).authority; }

CString CAdmSecResultData::GetRowKey() { return AdmSecTrimmed(GetField(static_cast<long>(GetProfileColumn()))); }

CString CAdmSecResultData::GetRowObjectKey() {
  CString key;
  for (int column : Columns(m_kind).object) {
    if (!key.IsEmpty()) key += "/";
    key += AdmSecTrimmed(GetField(static_cast<long>(column)));
  }
  return key;
}

// Splits a key of the form GetRowObjectKey builds. With three columns and "A/B/C", the first slash
// is found at 1 and gives "A", the next at 3 gives "B", and the last column takes the rest from 4,
// "C". Because no slash is looked for there, a slash in the last part stays in it. The key must
// hold a slash before each further part. The return value is that of the profile field alone.
int CAdmSecResultData::SetKeyFields(const char* profile, const char* objectKey) {
  const std::vector<int>& columns = Columns(m_kind).object;
  const CString key(objectKey);
  int start = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const int slash = i + 1 < columns.size() ? key.Find('/', start) : -1;
    SetField(static_cast<long>(columns[i]), slash < 0 ? key.Mid(start) : key.Mid(start, slash - start));
    start = slash + 1;
  }
  return SetField(static_cast<long>(GetProfileColumn()), profile);
}

CString CAdmSecResultData::GetItemKey(KvlListItem* item) {
  const CString key = AdmSecTrimmed(ObjectKeyOf(item));
  // An object this kind does not secure is reported here and then left out of the key map by
  // IndexItems, so no rows are ever made for it.
  if (key.IsEmpty()) m_messages.Add("E - " + AdmSecText(kAdmSecUnhandledItem));
  return key;
}

void CAdmSecResultData::IndexItems(const CObArray* items) {
  // A null array is accepted and indexes nothing.
  for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
    auto* item = static_cast<KvlListItem*>(items->GetAt(i));
    const CString key = GetItemKey(item);
    if (!key.IsEmpty()) GetKeyMap().SetAt(key, item);
  }
}

std::vector<CString> CAdmSecResultData::GetObjectKeys() {
  std::vector<CString> keys;
  POSITION at = GetKeyMap().GetStartPosition();
  while (at != nullptr) {
    CString key;
    void* item = nullptr;
    GetKeyMap().GetNextAssoc(at, key, item);
    keys.push_back(key);
  }
  return keys;
}

void CAdmSecResultData::BuildSQL(KvlDatasource* datasource, CStringArray& statements) {
  if (datasource->IsKestrovaDemoDatasource())
    BuildDemoSQL(statements);
  else
    BuildServerSQL(statements);
}

KvlListItem* CAdmSecResultData::CreateListItem(const char* key, KvlRowInfo* firstRow) {
  return new CAdmSecListItem(key, GetProfileImage(key), firstRow, this);
}

// Rebuilds the texts from the rows instead of adjusting them. Summarise accepts a null item, but
// the list item is read from it right after, so the caller must pass an existing one.
void CAdmSecResultData::UpdateItem(const char* key, PelData* item, int) {
  const Summary summary = Summarise(item);
  auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
  listItem->ClearValues();
  // One deleted row is enough to leave all three summaries empty and show the deleted image, even
  // if the profile's other rows remain.
  if (summary.deleted) {
    listItem->SetResource(kAdmSecDeletedImage);
    return;
  }
  listItem->AddValue(SummaryText(summary.reads, kAdmSecReadText));
  listItem->AddValue(SummaryText(summary.manages, kAdmSecManageText));
  listItem->AddValue(SummaryText(summary.excludes, kAdmSecExcludeText));
  listItem->SetResource(GetItemImage(key));
}

void CAdmSecResultData::UpdateAllItems() {
  for (KvlListItem* listItem : GetItems()) {
    const CString key = listItem->GetString();
    UpdateItem(key, FindItem(key), 0);
  }
}

// Deletion goes before modification. A modified profile with image 16911 gets 15004, but once one
// of its rows is deleted it gets the deleted image instead.
UINT CAdmSecResultData::GetItemImage(const char* profile) {
  if (IsItemPartlyDeleted(profile)) return kAdmSecDeletedImage;
  const UINT image = GetProfileImage(profile);
  return IsItemModified(profile) ? ChangedImage(image) : image;
}

// Accepts the null that FindItem gives for an unknown profile, so callers can pass its result
// straight on. The position may be used only after TRUE.
BOOL CAdmSecResultData::FindProfileRow(PelData* item, const char* objectKey, int& position) {
  return item != nullptr && FindRowPosition(objectKey, item->m_rows, position);
}

void CAdmSecResultData::AddRow(const char* profile, const char* objectKey, int level) {
  // This goes first so that the keys and the authority set below win over anything it writes to
  // the same columns.
  FillNewRow(objectKey);
  SetKeyFields(profile, objectKey);
  SetField(static_cast<long>(GetAuthorityColumn()), AdmSecNewAuthority(level));
  AddNew();
  AddCurrentRow();
}

void CAdmSecResultData::ChangeRow(PelData* item, int position, int level) {
  KvlRowInfo* row = item->m_rows[static_cast<size_t>(position)];
  // The qualified name is needed: this class's own RemoveChanges takes no row and hides the base
  // overload, and it would drop the pending changes of the whole set.
  if (row->IsDelete()) KvlResultData::RemoveChanges(row);
  MoveTo(row, 1);
  const long column = GetAuthorityColumn();
  // The new authority is worked out from the present one, so the row must be current, and no
  // longer deleted, before the field is read.
  SetField(column, AdmSecChangedAuthority(GetField(column), level));
  Edit();
}

void CAdmSecResultData::AddProfile(const char* profile, int level) {
  // A profile already listed has its level set instead, which keeps a second row for the same
  // object from being added.
  if (FindItem(profile) != nullptr) {
    SetProfileLevel(profile, level);
    return;
  }
  for (const CString& key : GetObjectKeys()) AddRow(profile, key, level);
  Refresh(profile);
}

void CAdmSecResultData::SetProfileLevel(const char* profile, int level) {
  for (const CString& key : GetObjectKeys()) {
    // The item is looked up again for each object because AddRow may have just created it. For a
    // new profile and two objects, the first pass finds none and the second finds the item made by
    // the first.
    PelData* item = FindItem(profile);
    int position = 0;
    if (FindProfileRow(item, key, position))
      ChangeRow(item, position, level);
    else
      AddRow(profile, key, level);
  }
  Refresh(profile);
}

void CAdmSecResultData::SetLevel(const char* objectKey, const char* profile, int level) {
  PelData* item = FindItem(profile);
  int position = 0;
  const BOOL found = FindProfileRow(item, objectKey, position);
  // No level means no row: an existing row is deleted, and a missing one needs nothing done.
  if (level == kAdmSecNone) {
    if (!found) return;
    KvlRowInfo* row = item->m_rows[static_cast<size_t>(position)];
    // A profile's last row that was only added takes its item with it.
    if (row->IsAdd() && item->m_rows.size() == 1) {
      // The item is gone after this, so there is nothing left to refresh.
      DeleteItem(profile);
      return;
    }
    // An added row leaves the item's list at once, while a row that was read stays there as
    // deleted and so still shows in the summary. The local pointer keeps the row reachable after
    // the erase.
    if (row->IsAdd()) item->m_rows.erase(item->m_rows.begin() + position);
    MoveTo(row, 1);
    Delete();
  } else if (found) {
    ChangeRow(item, position, level);
  } else {
    AddRow(profile, objectKey, level);
  }
  Refresh(profile);
}

void CAdmSecResultData::Refresh(const char* profile) {
  if (PelData* item = FindItem(profile)) UpdateItem(profile, item, 0);
}

// Gives -1 and FALSE when the profile has no row for the object. Otherwise the row found becomes
// the current one, which a caller in the middle of editing another row must allow for.
BOOL CAdmSecResultData::GetLevel(const char* objectKey, const char* profile, int& level) {
  PelData* item = FindItem(profile);
  int position = 0;
  if (!FindProfileRow(item, objectKey, position)) {
    level = -1;
    return FALSE;
  }
  KvlRowInfo* row = item->m_rows[static_cast<size_t>(position)];
  MoveTo(row, 1);
  level = AdmSecLevelOf(GetField(static_cast<long>(GetAuthorityColumn())), row->IsDelete());
  return TRUE;
}

BOOL CAdmSecResultData::IsRowModified(const char* objectKey, const char* profile) {
  PelData* item = FindItem(profile);
  int position = 0;
  return FindProfileRow(item, objectKey, position) && item->m_rows[static_cast<size_t>(position)]->IsModified();
}

BOOL CAdmSecResultData::IsRowDeleted(const char* objectKey, const char* profile) {
  PelData* item = FindItem(profile);
  int position = 0;
  return FindProfileRow(item, objectKey, position) && item->m_rows[static_cast<size_t>(position)]->IsDelete();
}

void CAdmSecResultData::GetAuthorityState(const char* profile, int& read, int& manage, int& exclude) {
  const Summary summary = Summarise(FindItem(profile));
  // With three objects, a count of 3 gives 1, a count of 2 gives 2 and a count of 0 gives 0. A
  // deleted row turns all three states to 0.
  const auto state = [&](int count) { return summary.deleted || count == 0 ? 0 : count == GetKeyCount() ? 1 : 2; };
  read = state(summary.reads);
  manage = state(summary.manages);
  exclude = state(summary.excludes);
}

// Counts deleted rows along with the others, so callers look at the deleted flag before they use
// the counts. A null item gives zero counts, and the last row visited stays current.
CAdmSecResultData::Summary CAdmSecResultData::Summarise(PelData* item) {
  Summary summary;
  for (KvlRowInfo* row : item == nullptr ? std::vector<KvlRowInfo*>() : item->m_rows) {
    MoveTo(row, 1);
    summary.deleted = summary.deleted || row->IsDelete();
    const CString authority = GetField(static_cast<long>(GetAuthorityColumn()));
    summary.reads += AdmSecShowsRead(authority);
    summary.manages += AdmSecShowsManage(authority);
    summary.excludes += AdmSecShowsExclude(authority);
  }
  return summary;
}

CString CAdmSecResultData::SummaryText(int count, unsigned text) {
  if (count == 0) return CString();
  return AdmSecText(text) + (count != GetKeyCount() ? AdmSecText(kAdmSecPartialMark) : CString());
}

BOOL CAdmSecResultData::GetItemField(const char* profile, int field, CString& out) {
  out.Empty();
  PelData* item = FindItem(profile);
  if (item == nullptr) return FALSE;
  // The last changed row decides the status, except that additions and edits together give the
  // combined text. Rows deleted then edited give "CHG"; rows edited then added give "ADD/CHG".
  // Unchanged rows leave the text as it is.
  if (field == 1) {
    bool added = false, changed = false;
    for (KvlRowInfo* row : item->m_rows) {
      if (row->IsDelete()) out = "REM";
      if (row->IsAdd()) out = "ADD", added = true;
      if (row->IsEdit()) out = "CHG", changed = true;
    }
    if (added && changed) out = "ADD/CHG";
    return TRUE;
  }
  if (field >= 666 && field <= 668) {
    const Summary summary = Summarise(item);
    // The field number less 666 is the index into both arrays, so their order must match: 667
    // gives index 1, the manage count and text.
    const int counts[] = {summary.reads, summary.manages, summary.excludes};
    static constexpr unsigned texts[] = {kAdmSecReadText, kAdmSecManageText, kAdmSecExcludeText};
    if (!summary.deleted) out = SummaryText(counts[field - 666], texts[field - 666]);
    return TRUE;
  }
  // A deleted row on the way leaves the text empty.
  for (KvlRowInfo* row : item->m_rows) {
    if (row->IsDelete()) {
      out.Empty();
      return TRUE;
    }
    MoveTo(row, 1);
    out = GetField(static_cast<long>(field));
  }
  return TRUE;
}

BOOL CAdmSecResultData::ApplyChanges() {
  PelResultData::ApplyChanges();
  RebuildItems();
  // Runs after the rebuild so that the texts and images are set on the items that now exist.
  UpdateAllItems();
  return TRUE;
}

BOOL CAdmSecResultData::RemoveChanges() {
  PelResultData::RemoveChanges();
  RebuildItems();
  UpdateAllItems();
  return TRUE;
}

BOOL CAdmSecResultData::SaveChanges() {
  // Must come before the rows are checked: SavePrivileges takes any message as a reason to send
  // nothing, so one left by IndexItems or an earlier save would block this one.
  m_messages.RemoveAll();
  if (!CanSendChanges()) return FALSE;
  // Application rows are saved by the derived class; without an override the save fails.
  return m_kind == AdmSecKind::kApplication ? SaveApplicationChanges() : SavePrivileges();
}

BOOL CAdmSecResultData::SavePrivileges() {
  std::vector<std::string> lines;
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    // Makes the changed row current; the key, object and authority reads below all depend on it.
    MoveToModifiedRow(i);
    const CString profile = GetRowKey();
    const CString object = GetRowObjectKey();
    // A name that is no system name could change what the call says: nothing is sent.
    if (!AdmSecIsProfileName(profile) || !AdmSecIsObjectKey(object, m_kind)) {
      m_messages.Add("E - " + AdmSecText(kAdmSecBadName) + "\n" + profile + " - " + object);
      // The loop goes on so that all bad names are reported together, not one per attempt.
      continue;
    }
    const bool deleted = GetCurrentRowInfo()->IsDelete();
    lines.emplace_back(AdmSecChangeLine(object, GetField(static_cast<long>(GetAuthorityColumn())), deleted, profile));
  }
  if (!m_messages.IsEmpty()) return FALSE;
  AdmSecMergeChangeLines(lines);
  // The demo source keeps its changes in the cache alone.
  if (!GetConnection()->GetConnectionObject()->IsKestrovaDataSource()) return TRUE;
  for (const std::string& line : lines) {
    KvlStatement statement(*GetConnection()->GetConnectionObject());
    const BOOL sent = statement.AllocateStatement() && statement.ExecuteDirect(AdmSecPrivilegeCall(m_kind, line));
    // The statement lives for one pass only, so its errors are copied now, including those that
    // come with a successful call.
    for (int e = 0; e < statement.m_strErrors.GetSize(); ++e) m_messages.Add(statement.m_strErrors[e]);
    // Sending stops at the first line that fails; the lines before it have already run.
    if (!sent) return FALSE;
  }
  return TRUE;
}

BOOL CAdmSecResultData::GetExportHeader(CString& line) {
  line = "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\n";
  return TRUE;
}

BOOL CAdmSecResultData::GetExportLine(CString& line) {
  if (m_kind == AdmSecKind::kApplication) return FALSE;
  // Library, table and column of the row as it holds them; the missing ones stay empty.
  const std::vector<int>& object = Columns(m_kind).object;
  CString fields[4];
  // The key order is the reverse of the export order. For {3, 2, 1}, column 3 goes to fields[2],
  // column 2 to fields[1] and column 1 to fields[0]; for {1}, only fields[0] is filled.
  for (size_t i = 0; i < object.size(); ++i) fields[object.size() - 1 - i] = GetField(static_cast<long>(object[i]));
  fields[3] = GetField(static_cast<long>(GetProfileColumn()));
  // A tab or line break inside a value would split the record: it becomes a blank.
  bool split = false;
  for (CString& field : fields)
    for (int at = 0; at < field.GetLength(); ++at)
      if (field[at] == '\t' || field[at] == '\r' || field[at] == '\n') {
        field.SetAt(at, ' ');
        split = true;
      }
  if (split) m_exportWarnings.Add("I - " + AdmSecText(kAdmSecValueSplit) + "\n" + fields[3] + " - " + GetRowObjectKey());
  CString word = GetField(static_cast<long>(GetAuthorityColumn()));
  KveTransformAuthorityString(word);
  // The closing tab leaves ROW_AUTH empty but present, so the record has the header's six columns.
  line = fields[0] + "\t" + fields[1] + "\t" + fields[2] + "\t" + fields[3] + "\t" + word + "\t\n";
  return TRUE;
}

void CAdmSecResultData::TakeExportWarnings(CStringArray& out) {
  for (int i = 0; i < m_exportWarnings.GetSize(); ++i) out.Add(m_exportWarnings[i]);
  m_exportWarnings.RemoveAll();
}

CAdmSecListItem::CAdmSecListItem(const char* name, UINT imageId, KvlRowInfo* row, CAdmSecResultData* data)
    : PelListItem(name, imageId, row, data), m_pData(data) {}

BOOL CAdmSecListItem::GetField(long n, CString& value) const {
  if (n == 0) {
    value = GetString();
    return TRUE;
  }
  // Other columns are worked out from the rows on request, so the result data must outlive its
  // items.
  return m_pData->GetItemField(GetString(), static_cast<int>(n), value);
}

void CAdmSecListItem::SetRead() { m_pData->SetProfileRead(GetString()); }
void CAdmSecListItem::SetManage() { m_pData->SetProfileManage(GetString()); }
void CAdmSecListItem::SetExclude() { m_pData->SetProfileExclude(GetString()); }
