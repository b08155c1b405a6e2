/*
 * Maps each kind of secured object to its manager and to a new result set, and builds the
 * headings. A manager's CreateResultData comes back to AdmSecCreateResultData with its own kind,
 * so the two switches must agree on every kind.
 */
#include "CAdmSecManagers.h"

#include "AdmSecTexts.h"
#include "CAdmSecKinds.h"

#include <KvlInfoManager.h>

namespace {
constexpr int kCharacter = 1;
}

// The size check makes repeated calls harmless; without it a second call would append the five
// headings again.
void CAdmSecInfoManager::InitColumnHeadings() {
  if (m_headings.GetSize() > 0) return;
  KvlAddColumnHeading(m_headings, kAdmSecProfileHeading, "Profile", 0, kCharacter, 15, 1);
  KvlAddColumnHeading(m_headings, kAdmSecReadText, "Read", 666, kCharacter, 10, 1);
  KvlAddColumnHeading(m_headings, kAdmSecManageText, "Manage", 667, kCharacter, 10, 1);
  KvlAddColumnHeading(m_headings, kAdmSecExcludeText, "Exclude", 668, kCharacter, 10, 1);
  KvlAddColumnHeading(m_headings, 0, "Last Changed By", 1, kCharacter, 0, 0);
}

// Each call allocates a new result set and keeps no pointer to it, so it belongs to the caller.
CAdmSecResultData* AdmSecCreateResultData(AdmSecKind kind) {
  switch (kind) {
    case AdmSecKind::kLibrary: return new CAdmSecLibResultData;
    case AdmSecKind::kTable: return new CAdmSecTableResultData;
    case AdmSecKind::kColumn: return new CAdmSecColumnResultData;
    case AdmSecKind::kApplication: break;
  }
  return new CAdmSecApplicationResultData;
}

// The first request for a kind creates its manager through GetObject; later ones return the same
// object while it lives.
CAdmSecInfoManager* AdmSecManagerOf(AdmSecKind kind) {
  switch (kind) {
    case AdmSecKind::kLibrary: return CAdmSecLibManager::GetObject();
    case AdmSecKind::kTable: return CAdmSecTableManager::GetObject();
    case AdmSecKind::kColumn: return CAdmSecColumnManager::GetObject();
    case AdmSecKind::kApplication: break;
  }
  return CAdmSecApplicationManager::GetObject();
}
