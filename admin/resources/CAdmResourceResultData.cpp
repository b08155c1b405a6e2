/*
 * Turns the rows read by BuildSQL into one list item per profile and carries edits back to the
 * host. Values are stored raw, with limits in seconds, and become display text only in UpdateItem,
 * while the settings map holds limits in minutes. CollectSettings fills that map from the rows,
 * and ApplySettings and AddProfiles write it back through UpdateFromSettings. SaveChanges verifies
 * the profiles touched, then sends the merged calls in one transaction. Reading a value moves the
 * current row, so code that sets fields must position it first.
 */
#include "CAdmResourceResultData.h"

#include "AdmResCalls.h"
#include "AdmResChecks.h"
#include "AdmResKeywords.h"
#include "AdmResTexts.h"

#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlStatement.h>

#include <sqlext.h>

#include <set>

namespace {

// These positions follow the column order of both SELECT lists in BuildSQL; a column moved there
// must move here too.
enum : long { kApplication = 0, kProfile = 1, kKeyword = 2, kValue = 3, kType = 4, kChangeAllowed = 5 };

// What a profile without a row for the keyword shows: the three save flags
// show their default, the others nothing.
const char* MissingRowDefault(const CString& keyword) {
  if (keyword == "SAVE_DBQ") return "1";
  if (keyword == "SAVE_DATAVIEW" || keyword == "SAVE_PVXDB") return "0";
  return nullptr;
}

}  // namespace

CString AdmResUnchangedText() { return AdmResText(kAdmResUnchanged); }

bool AdmResIsMarker(const CString& value) { return value == kAdmResNotSet || value == AdmResUnchangedText(); }

CAdmResourceResultData::CAdmResourceResultData() {
  // ShownValue indexes this order: entries 0 to 2 are the query types 1 to 3, entry 3 is the flag
  // on and entry 4 the flag off.
  const unsigned ids[] = {kAdmResQueryTypes1, kAdmResQueryTypes2, kAdmResQueryTypes3, kAdmResFlagOn, kAdmResFlagOff};
  for (int i = 0; i < 5; ++i) m_texts[i] = AdmResText(ids[i]);
}

CAdmResourceResultData::~CAdmResourceResultData() {
  FreeItems();
  // The list came from the profile manager, so it goes back there instead of being deleted.
  if (m_profiles != nullptr) KvlProfileManager::GetObjectA()->FreeResults(m_profiles, 0);
}

void CAdmResourceResultData::OnOpened(KvlDatasource* datasource) {
  m_datasource = *datasource;
  // The profile list is fetched once; opening again only renews the data source copy.
  if (m_profiles != nullptr) return;
  m_profiles = KvlProfileManager::GetObjectA()->GetProfileList(*datasource);
  SetProfileList(m_profiles);
}

void CAdmResourceResultData::BuildSQL(KvlDatasource* datasource, CStringArray& statements) {
  if (datasource->IsKestrovaDemoDatasource())
    statements.Add("SELECT APPLICATION_NAME, USER_PROFILE, KEY_WORD, ATTRIBUTE_VALUE, SETTING_TYPE, CHANGE_ALLOWED"
                   " FROM SP_RTV_APL_INI_SETTINGS WHERE APPLICATION_NAME='" + m_application + "'");
  else
    statements.Add("SELECT AIAPP, AIGRP, AIKEYWD, AIVALUE, AITYPE, AICHGALW  FROM KVAPLINI WHERE AIAPP='" +
                   m_application + "'");
}

CString CAdmResourceResultData::GetItemKey(KvlListItem* item) { return AdmResTrimmed(item->GetString()); }

CString CAdmResourceResultData::GetRowKey() { return AdmResTrimmed(GetField(kProfile)); }

void CAdmResourceResultData::GetRowSortKey(CString& text) { text = AdmResTrimmed(GetField(kKeyword)); }

// Fills the key of a row about to be added. Type and change flag are set only for a keyword found
// in the table; an unknown keyword leaves both untouched.
int CAdmResourceResultData::SetKeyFields(const char* profile, const char* keyword) {
  SetField(kApplication, m_application);
  SetField(kProfile, profile);
  SetField(kKeyword, keyword);
  if (const AdmResKeyword* known = AdmResFindKeyword(keyword)) {
    SetField(kType, known->type);
    SetField(kChangeAllowed, "0");
  }
  return 1;
}

KvlListItem* CAdmResourceResultData::CreateListItem(const char* key, KvlRowInfo* firstRow) {
  return new PelListItem(key, GetProfileImage(key), firstRow, this);
}

KvlRowInfo* CAdmResourceResultData::FindRow(PelData* item, const char* keyword) {
  int position = 0;
  if (item == nullptr || !FindRowPosition(keyword, item->m_rows, position)) return nullptr;
  return item->m_rows[position];
}

bool CAdmResourceResultData::GetItemValue(const char* profile, const char* keyword, CString& value) {
  KvlRowInfo* row = FindRow(FindItem(profile), keyword);
  if (row == nullptr) return false;
  // GetField reads the current row, so the row found has to be made current first, and it stays
  // current after the call.
  MoveTo(row, 1);
  value = row->IsDelete() ? CString() : GetField(kValue);
  return true;
}

// Adds and changes outrank deletions: a profile with one deleted and one edited row gives "CHG",
// and "REM" appears only when nothing was added or edited. An item without pending changes gives
// an empty text and still returns true.
bool CAdmResourceResultData::GetItemField(const char* profile, CString& text) {
  PelData* item = FindItem(profile);
  if (item == nullptr) return false;
  bool added = false, changed = false, deleted = false;
  for (KvlRowInfo* row : item->m_rows) {
    deleted = deleted || row->IsDelete();
    added = added || row->IsAdd();
    changed = changed || row->IsEdit();
  }
  text = added && changed ? "ADD/CHG" : added ? "ADD" : changed ? "CHG" : deleted ? "REM" : "";
  return true;
}

CString CAdmResourceResultData::ShownValue(const char* keyword, const CString& stored) const {
  const AdmResKeyword* known = AdmResFindKeyword(keyword);
  if (known == nullptr) return stored;
  switch (known->kind) {
    case AdmResKind::QueryTypes:
      // Stored "2" gives '2' - '1' = 1, the second query type text. A value outside 1 to 3 is
      // shown as stored.
      if (stored == "1" || stored == "2" || stored == "3") return m_texts[stored[0] - '1'];
      return stored;
    case AdmResKind::Flag:
      return stored == "1" ? m_texts[3] : stored == "0" ? m_texts[4] : stored;
    case AdmResKind::Limit:
      return AdmResLimitMinutes(stored);
    default:
      return stored;
  }
}

// Rebuilds the item's texts from its rows. Each keyword must add exactly one value, even an empty
// one, because values match the headings by position and a skipped one would shift all later
// columns.
void CAdmResourceResultData::UpdateItem(const char* key, PelData* item, int) {
  auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
  listItem->ClearValues();
  // Image 15000 marks a partly deleted profile. The normal image is restored only if the item
  // still carries 15000, so an image set elsewhere, as in AddProfiles, is kept.
  const bool partlyDeleted = IsItemPartlyDeleted(key);
  if (partlyDeleted)
    listItem->SetResource(15000);
  else if (listItem->GetResource() == 15000)
    listItem->SetResource(GetProfileImage(key));
  for (const AdmResKeyword& keyword : AdmResKeywords()) {
    KvlRowInfo* row = FindRow(item, keyword.name);
    if (row == nullptr) {
      const char* shown = MissingRowDefault(keyword.name);
      listItem->AddValue(shown != nullptr ? ShownValue(keyword.name, shown) : CString());
    } else if (partlyDeleted) {
      listItem->AddValue("");
    } else {
      MoveTo(row, 1);
      listItem->AddValue(ShownValue(keyword.name, GetField(kValue)));
    }
  }
}

void CAdmResourceResultData::UpdateAllItems() {
  for (KvlListItem* listItem : GetItems()) {
    const CString key = GetItemKey(listItem);
    UpdateItem(key, FindItem(key), 0);
  }
}

// Starts each keyword at the not-set marker, which the first profile's value replaces; a later
// profile that differs turns it into the unchanged text, and it stays so. With no items, every
// keyword keeps the not-set marker.
void CAdmResourceResultData::CollectSettings(const std::vector<KvlListItem*>& items, AdmResSettings& settings) {
  const CString unchanged = AdmResUnchangedText();
  for (const AdmResKeyword& keyword : AdmResKeywords()) settings[keyword.name] = kAdmResNotSet;
  for (KvlListItem* listItem : items) {
    const CString profile = GetItemKey(listItem);
    for (auto& [keyword, value] : settings) {
      CString own;
      if (!GetItemValue(profile, keyword.c_str(), own)) {
        const char* fallback = MissingRowDefault(keyword.c_str());
        // A missing row counts as its save flag default, or as unchanged for other keywords, so a
        // profile lacking the row never looks equal to one that holds a value.
        own = fallback != nullptr ? CString(fallback) : unchanged;
      }
      if (value == kAdmResNotSet)
        value = static_cast<const char*>(own);
      else if (value != static_cast<const char*>(own))
        value = static_cast<const char*>(unchanged);
    }
  }
  // Limits are converted only after the comparison, which has to run on seconds: 0 and 59 seconds
  // both show as 0 minutes but are different settings. Markers are left alone because they are not
  // numbers.
  for (auto& [keyword, value] : settings)
    if (AdmResIsLimit(keyword.c_str()) && !AdmResIsMarker(value.c_str()))
      value = static_cast<const char*>(AdmResLimitMinutes(value.c_str()));
}

void CAdmResourceResultData::AddSettingRow(const char* profile, const char* keyword, const CString& value) {
  SetKeyFields(profile, keyword);
  SetField(kValue, value);
  AddNew();
  AddCurrentRow();
}

// Writes each setting that is not a marker into the profile's rows, adding a row where none
// exists. The item may be null for a profile that has no rows yet.
void CAdmResourceResultData::UpdateFromSettings(const char* profile, PelData* item, const AdmResSettings& settings) {
  for (const auto& [keyword, entered] : settings) {
    const CString value = entered.c_str();
    if (AdmResIsMarker(value)) continue;
    const bool limit = AdmResIsLimit(keyword.c_str());
    // Entered minutes are stored as seconds, so 10 becomes 600. An empty limit or one starting
    // with '*' is a special value and is stored as entered.
    const CString stored = limit && !value.IsEmpty() && value[0] != '*' ? AdmResLimitSeconds(value) : value;
    KvlRowInfo* row = FindRow(item, keyword.c_str());
    if (row == nullptr) {
      AddSettingRow(profile, keyword.c_str(), stored);
      // The first added row can bring the item into being, so it is looked up again; with the old
      // null pointer, the next keyword's row would not be found.
      item = FindItem(profile);
      continue;
    }
    // A pending deletion is withdrawn before the row is written. Such a row is then edited even
    // when the value equals the stored one.
    const bool wasDeleted = row->IsDelete();
    if (wasDeleted) RemoveChanges(row);
    MoveTo(row, 1);
    // With 59 seconds stored, the editor shows 0; getting 0 back matches the shown value, so the
    // row is skipped and the 59 seconds are not overwritten with 0.
    const CString current = GetField(kValue);
    // A limit shown in minutes as it is stored was not changed: its seconds stay.
    if (!wasDeleted && (current == stored || (limit && AdmResLimitMinutes(current) == value))) continue;
    SetField(kValue, stored);
    Edit();
  }
}

void CAdmResourceResultData::ApplySettings(const std::vector<KvlListItem*>& items, const AdmResSettings& settings) {
  for (KvlListItem* listItem : items) {
    const CString profile = GetItemKey(listItem);
    UpdateFromSettings(profile, FindItem(profile), settings);
    // Looked up afresh because the update may just have created the item. It can still be missing
    // if every setting was a marker.
    if (PelData* item = FindItem(profile)) UpdateItem(profile, item, 0);
  }
}

void CAdmResourceResultData::AddProfiles(const std::vector<KvlListItem*>& profiles, const AdmResSettings& settings) {
  for (KvlListItem* profileItem : profiles) {
    const CString profile = GetItemKey(profileItem);
    UpdateFromSettings(profile, FindItem(profile), settings);
    PelData* item = FindItem(profile);
    if (item == nullptr) continue;
    auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
    const UINT image = profileItem->GetResource();
    // The image is set before UpdateItem, which may replace it with the partly deleted one; the
    // other order would lose that mark.
    listItem->SetResource(listItem->IsModified() ? AdmResChangedImage(image) : image);
    UpdateItem(profile, item, 0);
  }
}

// Two grades of finding are gathered. Those reported through the error lambda make the result
// false, while a missing library or job description only adds a line, so a save can go on. A
// keyword without a row is not checked, and a profile without an item passes.
BOOL CAdmResourceResultData::VerifyProfile(const char* profile, CStringArray& messages) {
  PelData* item = FindItem(profile);
  if (item == nullptr) return TRUE;
  bool valid = true;
  const auto value = [&](const char* keyword, CString& text) { return GetItemValue(profile, keyword, text); };
  const auto error = [&](unsigned id, unsigned detail, const CString& shown) {
    messages.Add(AdmResFormatMessage(true, id, detail, shown, profile));
    valid = false;
  };
  if (!AdmResIsProfileName(profile)) error(kAdmResProfileNotHostName, kAdmResProfileNotHostNameDetail, profile);
  for (const AdmResKeyword& keyword : AdmResKeywords()) {
    CString text;
    if (value(keyword.name, text) && !AdmResIsSendableValue(text))
      error(kAdmResValueNotSendable, kAdmResValueNotSendableDetail, CString(keyword.name) + " " + text);
  }
  struct Check {
    const char* keyword;
    bool limit;
    unsigned message;
  };
  const Check checks[] = {{"INTER_QUERY_LIMIT", true, kAdmResStoredInterLimitBad},
                          {"INTER_JOB_PRIORITY", false, kAdmResStoredInterPriorityBad},
                          {"BATCH_QUERY_LIMIT", true, kAdmResStoredBatchLimitBad},
                          {"BATCH_JOB_PRIORITY", false, kAdmResStoredBatchPriorityBad}};
  for (const Check& check : checks) {
    CString text;
    if (!value(check.keyword, text)) continue;
    // Stored limits are checked in seconds, so that 59 seconds (shown as 0) stays valid.
    if (check.limit && !AdmResIsValidStoredLimit(text))
      error(check.message, kAdmResLimitDetail, AdmResLimitMinutes(text));
    if (!check.limit && !AdmResIsValidJobPriority(text)) error(check.message, kAdmResPriorityDetail, text);
  }
  CString library, name;
  if (value("BATCH_RESULTS_LIB", library) && !AdmResLibraryExists(m_datasource, library, name))
    messages.Add(AdmResFormatMessage(false, kAdmResStoredResultsLibMissing, kAdmResNotFoundDetail, library, profile));
  CString jobdLibrary, jobd;
  const bool hasJobdLibrary = value("BATCH_JOBD_LIB", jobdLibrary);
  if (hasJobdLibrary && !AdmResLibraryExists(m_datasource, jobdLibrary, name))
    messages.Add(
        AdmResFormatMessage(false, kAdmResStoredJobdLibMissing, kAdmResNotFoundDetail, jobdLibrary, profile));
  // The library name read above is needed here to look up the job description; it stays empty if
  // the profile has no BATCH_JOBD_LIB row.
  if (value("BATCH_JOBD", jobd) && !AdmResJobDescriptionExists(m_datasource, jobd, jobdLibrary))
    messages.Add(AdmResFormatMessage(false, kAdmResStoredJobdMissing, kAdmResNotFoundDetail,
                                     jobdLibrary + "/" + jobd, profile));
  return valid;
}

BOOL CAdmResourceResultData::VerifyProfiles(const std::vector<KvlListItem*>& items, CStringArray& messages) {
  BOOL valid = TRUE;
  for (KvlListItem* item : items)
    if (!VerifyProfile(GetItemKey(item), messages)) valid = FALSE;
  return valid;
}

// Builds one update line per modified row, merges the lines, and only then wraps each in its call
// text. A deleted row passes a null value, which keeps it distinct from a row set to an empty
// value.
void CAdmResourceResultData::BuildCalls(CStringArray& calls) {
  CStringArray lines;
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    MoveToModifiedRow(i);
    const bool deleted = GetCurrentRowInfo()->IsDelete();
    const CString value = GetField(kValue);
    lines.Add(AdmResBuildUpdateLine(m_application, AdmResTrimmed(GetField(kProfile)), AdmResTrimmed(GetField(kKeyword)),
                                    deleted ? nullptr : static_cast<const char*>(value)));
  }
  AdmResMergeUpdateLines(lines);
  for (int i = 0; i < lines.GetSize(); ++i) calls.Add(AdmResCallText(lines[i]));
}

BOOL CAdmResourceResultData::SaveChanges() {
  m_messages.RemoveAll();
  // The set reduces the modified rows to distinct profiles: five changed rows of one profile are
  // verified once and give each finding once.
  std::set<CString> profiles;
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    MoveToModifiedRow(i);
    profiles.insert(AdmResTrimmed(GetField(kProfile)));
  }
  BOOL valid = TRUE;
  for (const CString& profile : profiles)
    if (!VerifyProfile(profile, m_messages)) valid = FALSE;
  // Errors stop the save before the connection is touched. Findings that are not errors stay in
  // m_messages even when the save succeeds.
  if (!valid || !CanSendChanges()) return FALSE;
  CStringArray calls;
  BuildCalls(calls);
  KvlDatabase* database = GetConnection()->GetConnectionObject();
  // The demo source keeps its changes in the cache alone.
  if (!database->IsKestrovaDataSource()) return TRUE;
  // From here on each path must reach Release at the end, so later failures clear the saved flag
  // instead of returning.
  if (!m_datasource.Attach()) return FALSE;
  BOOL saved = m_datasource.EnableTransactions(1) && m_datasource.StartTransaction();
  if (!saved) m_messages.Append(m_datasource.GetErrors());
  KvlStatement statement(*database);
  if (saved && !statement.AllocateStatement()) saved = FALSE;
  // Stops at the first call that fails. Closing the cursor frees the statement for the next call,
  // and clearing its errors after copying keeps them from being listed twice.
  for (int i = 0; saved && i < calls.GetSize(); ++i) {
    saved = statement.ExecuteDirect(calls[i]);
    statement.FreeStmt(SQL_CLOSE);
    m_messages.Append(statement.m_strErrors);
    statement.m_strErrors.RemoveAll();
  }
  if (saved && !m_datasource.Commit()) {
    m_messages.Append(m_datasource.GetErrors());
    saved = FALSE;
  }
  // A failed start, call or commit all end here, so the host keeps either all the calls or none.
  // Transactions are then switched off again whatever the outcome.
  if (!saved) m_datasource.Rollback();
  m_datasource.EnableTransactions(0);
  m_datasource.Release();
  return saved;
}
