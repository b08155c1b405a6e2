// Application authorities: read through SP_DSP_KV_AUT, changed by one
// GRTOBJAUT or RVKOBJAUT on the application's user space per changed row.
#include "AdmSecTexts.h"
#include "CAdmSecKinds.h"

#include <KvlApplicationList.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlStatement.h>
#include <PelFilters.h>

#include <mfc/KvHooks.h>

#include <cstring>

namespace {

constexpr long kName = 1, kObject = 9;

// An application key goes bare into the call: no character may end or split it.
bool IsApplicationKey(const char* key) {
  const size_t length = std::strlen(key);
  if (length == 0 || length > 20) return false;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if (c < 0x20 || c == 0x7f || std::strchr(" '\",()/;{}", c) != nullptr) return false;
  }
  return true;
}

}  // namespace

CAdmSecApplicationResultData::CAdmSecApplicationResultData() : CAdmSecResultData(AdmSecKind::kApplication) {}

CString CAdmSecApplicationResultData::ObjectKeyOf(KvlListItem* item) {
  if (dynamic_cast<KvlApplicationListItem*>(item) == nullptr) return CString();
  CString key;
  item->GetField(0L, key);
  return AdmSecTrimmed(key);
}

void CAdmSecApplicationResultData::BuildServerSQL(CStringArray& statements) {
  for (const CString& key : GetObjectKeys()) {
    if (IsApplicationKey(key))
      statements.Add("{CALL SP_DSP_KV_AUT(" + key + ",'*ALL')}");
    else
      m_messages.Add("E - " + AdmSecText(kAdmSecBadApplication) + "\n" + key);
  }
}

void CAdmSecApplicationResultData::BuildDemoSQL(CStringArray& statements) {
  PelBuildInFilter(GetKeyMap(), "SELECT * FROM SP_DSP_KV_AUT WHERE", "APPLICATION_NAME", statements);
}

void CAdmSecApplicationResultData::FillNewRow(const char* objectKey) {
  // A new row names the application and its user space as the others of that application do.
  CString name = objectKey, object = CString(objectKey).Left(10);
  for (int i = 0; i < GetRecordCount(); ++i) {
    MoveTo(i, 1);
    if (AdmSecTrimmed(GetField(0L)) != objectKey) continue;
    name = GetField(kName);
    object = GetField(kObject);
    break;
  }
  SetField(kName, name);
  SetField(kObject, object);
}

BOOL CAdmSecApplicationResultData::SaveApplicationChanges() {
  const bool send = GetConnection()->GetConnectionObject()->IsKestrovaDataSource();
  if (!send) return TRUE;
  CString hostLibrary;
  GetConnection()->GetVariable("HOSTLIBRARY", hostLibrary);
  hostLibrary.TrimRight();
  BOOL saved = TRUE;
  bool applied = false;
  for (int i = GetModifiedRowCount() - 1; i >= 0; --i) {
    MoveToModifiedRow(i);
    KvlRowInfo* row = GetCurrentRowInfo();
    AdmSecApplicationChange change;
    change.deleted = row->IsDelete();
    change.added = row->IsAdd();
    change.authority = GetField(static_cast<long>(GetAuthorityColumn()));
    if (row->IsEdit()) GetOriginalField(GetAuthorityColumn(), change.originalAuthority);
    change.object = AdmSecTrimmed(GetField(kObject).Left(10));
    change.profile = GetRowKey();
    const CString application = AdmSecTrimmed(GetField(kName));
    BOOL done = FALSE;
    // A name that could change the command fails its row as the host's refusal would.
    if (AdmSecIsSystemName(hostLibrary) && AdmSecIsSystemName(change.object) && AdmSecIsProfileName(change.profile)) {
      KvlStatement statement(*GetConnection()->GetConnectionObject());
      done = statement.AllocateStatement() &&
             statement.ExecuteDirect(AdmSecApplicationCommand(change, hostLibrary));
      for (int e = 0; e < statement.m_strErrors.GetSize(); ++e) m_messages.Add(statement.m_strErrors[e]);
    }
    if (done) {
      KvlResultData::ApplyChanges(reinterpret_cast<long>(row));
      applied = true;
      continue;
    }
    saved = FALSE;
    CString text;
    text.Format(AdmSecText(kAdmSecApplicationFailed), static_cast<const char*>(application),
                static_cast<const char*>(change.profile));
    if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONSTOP) == IDCANCEL) break;
  }
  // An applied row may be gone (a revoked one): the items are made again.
  if (applied) {
    RebuildItems();
    UpdateAllItems();
  }
  return saved;
}
