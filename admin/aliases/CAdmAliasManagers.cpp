/*
 * Supplies the alias editors with their column headings, wait texts and result sets, chosen by the
 * kind that each manager reports. The kinds differ only in data, so one base class branches on the
 * kind. The language list is shared by the managers: it is built on first need, counted by live
 * managers and emptied with the last of them. Headings are added once, and a second call finds
 * them present and returns.
 */
#include "CAdmAliasManagers.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasAttributes.h"

#include <KvlInfoManager.h>

namespace {

constexpr int kCharacter = 1;

// One heading: its string id, the text to fall back on, the index of the item value shown under
// it, and its width.
struct Heading {
  unsigned id;
  const char* fallback;
  int field;
  int width;
};

void AddHeadings(KvlDisplayColumnArray& headings, std::initializer_list<Heading> list) {
  for (const Heading& heading : list)
    KvlAddColumnHeading(headings, heading.id, heading.fallback, heading.field, kCharacter, heading.width, 1);
}

// The languages' codes (the text before the tab), built with the first manager.
std::vector<CString>& LanguageCodes() {
  // A static inside the function is built on first use, so it does not depend on the order in
  // which other statics are set up.
  static std::vector<CString> codes;
  return codes;
}

std::vector<UINT>& LanguageIds() {
  static std::vector<UINT> ids;
  return ids;
}

// Managers alive now; the destructor uses it to tell when the last one goes.
int g_managers = 0;

// Built by the first manager, or by the first question before any manager.
void BuildLanguages() {
  // A filled list is kept, so the codes are not added twice when a question came before the first
  // manager.
  if (!LanguageIds().empty()) return;
  for (UINT id = kAdmAliasFirstLanguage; id <= kAdmAliasLastLanguage; ++id) {
    const CString text = AdmAliasText(id);
    LanguageIds().push_back(id);
    // Ids and codes are pushed in pairs, so the same index means the same language in both. A text
    // "ENU, tab, English" gives the code "ENU"; a text without a tab is taken whole.
    LanguageCodes().push_back(text.Find('\t') >= 0 ? text.Left(text.Find('\t')) : text);
  }
}

}  // namespace

CAdmAliasInfoManager::CAdmAliasInfoManager() {
  ++g_managers;
  BuildLanguages();
}

CAdmAliasInfoManager::~CAdmAliasInfoManager() {
  // These two arrays hold pointers that this class added, so it deletes them here.
  for (int i = 0; i < m_detailHeadings.GetSize(); ++i) delete m_detailHeadings[i];
  for (int i = 0; i < m_attributeHeadings.GetSize(); ++i) delete m_attributeHeadings[i];
  // The last manager gone empties the language list; the next one builds it again.
  if (--g_managers == 0) {
    LanguageIds().clear();
    LanguageCodes().clear();
  }
}

UINT CAdmAliasInfoManager::GetWaitTextId() {
  switch (GetKind()) {
    case AdmAliasKind::kLibrary: return kAdmAliasLibraryWait;
    case AdmAliasKind::kTable: return kAdmAliasTableWait;
    case AdmAliasKind::kColumn: return kAdmAliasColumnWait;
  }
  return kAdmAliasWaitText;
}

void CAdmAliasInfoManager::InitColumnHeadings() {
  // Adding again would double every column of the list.
  if (m_headings.GetSize() > 0) return;
  AddHeadings(m_headings, {{kAdmAliasAliasHeading, "Alias", 0, 25}, {kAdmAliasDescriptionHeading, "Description", 1, 25}});
  if (GetKind() == AdmAliasKind::kColumn) {
    AddHeadings(m_headings, {{kAdmAliasLanguageHeading, "Language", 2, 0},
                             {kAdmAliasHeading1, "Heading 1", 3, 0},
                             {kAdmAliasHeading2, "Heading 2", 4, 0},
                             {kAdmAliasHeading3, "Heading 3", 5, 0},
                             {kAdmAliasAllowJoinHeading, "Allow Join", 6, 0},
                             {kAdmAliasAllowListHeading, "Allow List", 7, 0},
                             {kAdmAliasObjectHeading, "Object", 8, 35},
                             {kAdmAliasCountHeading, "Aliases", 9, 0}});
    // The attribute list numbers its values on its own: its flags are values 1 and 2, while the
    // object list has them at 6 and 7.
    AddHeadings(m_attributeHeadings, {{kAdmAliasAliasHeading, "Alias", 0, 25},
                                      {kAdmAliasAllowJoinHeading, "Allow Join", 1, 0},
                                      {kAdmAliasAllowListHeading, "Allow List", 2, 0},
                                      {kAdmAliasObjectHeading, "Object", 3, 32}});
    return;
  }
  AddHeadings(m_headings, {{kAdmAliasLanguageHeading, "Language", 2, 0},
                           {kAdmAliasObjectHeading, "Object", 3, GetKind() == AdmAliasKind::kTable ? 23 : 12},
                           {kAdmAliasCountHeading, "Aliases", 4, 0}});
}

void CAdmAliasInfoManager::InitDetailHeadings() {
  if (m_detailHeadings.GetSize() > 0) return;
  AddHeadings(m_detailHeadings, {{kAdmAliasAliasHeading, "Alias", 0, 25},
                                 {kAdmAliasDescriptionHeading, "Description", 1, 25},
                                 {kAdmAliasLanguageHeading, "Language", 2, 0}});
  if (GetKind() == AdmAliasKind::kColumn)
    AddHeadings(m_detailHeadings, {{kAdmAliasHeading1, "Heading 1", 3, 0},
                                   {kAdmAliasHeading2, "Heading 2", 4, 0},
                                   {kAdmAliasHeading3, "Heading 3", 5, 0}});
}

bool CAdmAliasInfoManager::IsValidLanguage(const char* code) {
  const CString systemValue = AdmAliasText(kAdmAliasSystemValue);
  // Both the long and the short form pass: for "*SYSVAL" the first three characters are "*SY", the
  // code under which the rows store it.
  if (systemValue.CompareNoCase(code) == 0 || systemValue.Left(3).CompareNoCase(code) == 0) return true;
  BuildLanguages();
  for (const CString& language : LanguageCodes())
    if (language.CompareNoCase(code) == 0) return true;
  return false;
}

// The reference stays valid, but the list behind it is emptied when the last manager goes, so it
// should not be kept across that.
const std::vector<UINT>& CAdmAliasInfoManager::GetLanguageIds() {
  BuildLanguages();
  return LanguageIds();
}

// Columns need the derived class, because their list items cast the result data to it when asked
// for attribute changes.
CAdmAliasResultData* AdmAliasCreateResultData(AdmAliasKind kind) {
  if (kind == AdmAliasKind::kColumn) return new CAdmAliasColumnResultData;
  return new CAdmAliasResultData(kind);
}

CAdmAliasInfoManager* AdmAliasManagerOf(AdmAliasKind kind) {
  switch (kind) {
    case AdmAliasKind::kLibrary: return CAdmAliasLibManager::GetObject();
    case AdmAliasKind::kTable: return CAdmAliasTableManager::GetObject();
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case AdmAliasKind::kColumn: break;
  }
  return CAdmAliasColumnManager::GetObject();
}
