// The column kind: headings, and the attribute rows read, changed, saved
// and undone together with the column aliases.
#include "AdmAliasTexts.h"
#include "CAdmAliasAttributes.h"
#include "CAdmAliasResultData.h"

#include <KvlColumnListItem.h>
#include <KvlFavoriteListItem.h>
#include <KvlStringFunctions.h>

#include <algorithm>
#include <cstring>

namespace {

// A catalog item's field, its headings at 17 to 19 (a favourite's at 9 to 11).
CString CatalogField(KvlListItem* object, long field) {
  // A null object leaves the text empty, so callers need not check what FindCatalogItem returned.
  CString text;
  if (object != nullptr) object->GetField(field, text);
  return AdmAliasTrimmed(text);
}

// False for a null object too, since dynamic_cast of a null pointer gives null.
bool IsFavourite(KvlListItem* object) { return dynamic_cast<KvlFavoriteObjectListItem*>(object) != nullptr; }

}  // namespace

// The two texts are loaded at the first call and kept until the program ends, so the returned
// reference stays valid.
const CString& AdmAliasFlagText(bool allowed) {
  static const CString yes = AdmAliasText(kAdmAliasYes), no = AdmAliasText(kAdmAliasNo);
  return allowed ? yes : no;
}

CAdmAliasColumnResultData::CAdmAliasColumnResultData() : CAdmAliasResultData(AdmAliasKind::kColumn) {}

CAdmAliasColumnResultData::~CAdmAliasColumnResultData() { delete m_pAttributes; }

// Until this has run m_pAttributes is null, which is why the methods below test it. The attributes
// keep a reference to this result set's key map and are deleted in its destructor. When Open fails
// the object stays in place and its errors join the messages.
void CAdmAliasColumnResultData::OnOpened(KvlDatasource* datasource) {
  m_pAttributes = new CAdmAliasColumnAttributes(GetKeyMap());
  if (m_pAttributes->Open(datasource)) return;
  CStringArray errors;
  // The base class is named because CAdmAliasColumnAttributes has its own GetErrors, which hides
  // this one and returns a different list.
  m_pAttributes->KvlResultData::GetErrors(errors);
  for (int e = 0; e < errors.GetSize(); ++e) m_messages.Add(errors[e]);
}

void CAdmAliasColumnResultData::InitObjectValues(const char* key, KvlListItem* object, PelListItem* item) {
  CAdmAliasResultData::InitObjectValues(key, object, item);
  // The three headings go to values 3 to 5, read from fields 17, 18 and 19, or 9, 10 and 11 for a
  // favourite. Values 6 and 7 get the catalog's flags as stored; a favourite has none here, so
  // they stay empty.
  const long first = IsFavourite(object) ? 9 : 17;
  for (int i = 0; i < 3; ++i) item->SetValue(3 + i, CatalogField(object, first + i));
  item->SetValue(6, IsFavourite(object) ? CString() : CatalogField(object, 35));
  item->SetValue(7, IsFavourite(object) ? CString() : CatalogField(object, 36));
}

void CAdmAliasColumnResultData::SetDefaultValues(const char* key, PelData* item) {
  CAdmAliasResultData::SetDefaultValues(key, item);
  auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
  // A column missing from the catalog is shown by its key alone: COL/TAB/LIB has two slashes, so
  // COL becomes name, description and first heading, while TAB/LIB leaves all three empty.
  KvlListItem* object = FindCatalogItem(key);
  if (object == nullptr) {
    // Only a whole COLUMN/TABLE/LIBRARY key names a column.
    const bool whole = std::count(key, key + std::strlen(key), '/') == 2;
    const CString name = whole ? KvlStringGetColumn(key, 0, '/') : CString();
    listItem->SetValue(0, name);
    listItem->SetValue(1, name);
    listItem->SetValue(3, name);
    listItem->SetValue(4, "");
    listItem->SetValue(5, "");
    return;
  }
  listItem->SetValue(1, CatalogDescription(object));
  const long first = IsFavourite(object) ? 9 : 17;
  for (int i = 0; i < 3; ++i) listItem->SetValue(3 + i, CatalogField(object, first + i));
}

void CAdmAliasColumnResultData::ShowRowExtras(PelListItem* item) {
  // Row values 6 to 8 hold the headings that the list shows at 3 to 5; SetRowExtras writes the
  // same three fields.
  for (int i = 0; i < 3; ++i) item->SetValue(3 + i, RowValue(6 + i));
}

void CAdmAliasColumnResultData::SetRowExtras(const CString* headings) {
  // Null headings leave the row's fields unchanged, whereas empty strings clear them.
  for (int i = 0; headings != nullptr && i < 3; ++i) SetField(6 + i, headings[i]);
}

CString CAdmAliasColumnResultData::RowLineExtras(bool& split) {
  CString headings[] = {GetField(6L), GetField(7L), GetField(8L)};
  // The call stands before the || on purpose: with split first, a heading after the first hit
  // would be skipped and its control characters would break the line. A split already set by the
  // caller is kept.
  for (CString& heading : headings) split = AdmAliasBlankControls(heading) || split;
  bool join = true, list = true;
  // The flags come from the attribute row, not from the catalog, and stay Y without one. Headings
  // "Order" and "No" with joins refused give "Order\tNo\t\tN\tY\n".
  GetColumnFlags(GetRowKey(), join, list);
  return headings[0] + "\t" + headings[1] + "\t" + headings[2] + "\t" + (join ? "Y\t" : "N\t") + (list ? "Y\n" : "N\n");
}

// An attribute row takes precedence over the catalog, even when it allows both.
void CAdmAliasColumnResultData::SetFlagValues(const char* key, PelListItem* item) {
  bool join = true, list = true;
  if (m_pAttributes != nullptr && m_pAttributes->GetAttributes(key, join, list)) {
    item->SetValue(6, AdmAliasFlagText(join));
    item->SetValue(7, AdmAliasFlagText(list));
    return;
  }
  // Without an attribute row the catalog's flags show; a column the catalog does not flag allows both.
  KvlListItem* object = FindCatalogItem(key);
  for (int i = 0; i < 2; ++i) {
    const CString flag = object == nullptr || IsFavourite(object) ? CString() : CatalogField(object, 35 + i);
    // An empty flag or "y" in either case shows as yes, and other text as no.
    item->SetValue(6 + i, AdmAliasFlagText(flag.IsEmpty() || flag.CompareNoCase("Y") == 0));
  }
}

int CAdmAliasColumnResultData::SetColumnAlias(const char* key, const char* alias, const char* description,
                                              const char* language, const char* headings, bool allowJoin,
                                              bool allowList) {
  // Splits the headings at CR LF: for "Order\r\nNo" the first end is 5 and the next start 7,
  // giving "Order", "No" and an empty third. Lines after the third are dropped. Null headings are
  // passed on as null, which differs from empty text with its three empty headings.
  CString parts[3];
  if (headings != nullptr) {
    const CString text(headings);
    int start = 0;
    for (int i = 0; i < 3 && start >= 0; ++i) {
      const int end = text.Find("\r\n", start);
      parts[i] = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
      start = end < 0 ? -1 : end + 2;
    }
  }
  bool join = true, list = true;
  // The old flags, and whether a row existed at all, are read before anything changes, as a
  // refusal needs them. The flags are set ahead of the alias, so they have to be taken back when
  // ChangeAlias returns 0.
  const BOOL hadRow = GetColumnFlags(key, join, list);
  const bool changedFlags = join != allowJoin || list != allowList;
  SetColumnFlags(key, allowJoin, allowList);
  const int result = ChangeAlias(key, alias, description, language, headings != nullptr ? parts : nullptr);
  // A refused change leaves the column as it was, its flags too.
  if (result == 0 && changedFlags) {
    // An existing row gets its old flags back. Where there was none, the key's changes are removed
    // instead, because a row allowing both is not the same as no row: it would hide the catalog's
    // flags in SetFlagValues.
    if (hadRow)
      SetColumnFlags(key, join, list);
    else
      m_pAttributes->RemoveChanges(key);
    if (PelData* item = FindItem(key)) UpdateItem(key, item, 0);
  }
  return result;
}

// Both flags are set first, so a caller gets them as allowed even before the attributes are
// opened. The result tells whether the column has an attribute row.
BOOL CAdmAliasColumnResultData::GetColumnFlags(const char* key, bool& allowJoin, bool& allowList) {
  allowJoin = allowList = true;
  return m_pAttributes != nullptr && m_pAttributes->GetAttributes(key, allowJoin, allowList);
}

int CAdmAliasColumnResultData::SetColumnFlags(const char* key, bool allowJoin, bool allowList) {
  if (m_pAttributes == nullptr) return 0;
  const int result = m_pAttributes->SetAttributes(key, allowJoin, allowList);
  // The shown item is refreshed whatever SetAttributes returned, so the list follows the
  // attributes as they now are.
  if (PelData* item = FindItem(key)) UpdateItem(key, item, 0);
  return result;
}

BOOL CAdmAliasColumnResultData::HasAttributeChanges(const char* key) {
  return m_pAttributes != nullptr && m_pAttributes->HasChanges(key);
}

// A changed flag alone counts as a modification, even when no alias was touched.
int CAdmAliasColumnResultData::IsModified() {
  return CAdmAliasResultData::IsModified() || (m_pAttributes != nullptr && m_pAttributes->IsModified());
}

// Makes new items that the caller must delete. The values are added in column order: name, join,
// list, key. The name is the one shown in the editor's row, else the catalog object's, else empty.
std::vector<KvlListItem*> CAdmAliasColumnResultData::GetAttributeItems() {
  std::vector<KvlListItem*> items;
  for (const CString& key : GetRequestedKeys()) {
    auto* made = new CAdmAliasAttributeListItem(key, kAdmAliasColumnImage, nullptr, this);
    PelData* item = FindItem(key);
    KvlListItem* object = FindCatalogItem(key);
    made->AddValue(item != nullptr ? AdmAliasTrimmed(static_cast<PelListItem*>(item->m_pListItem)->GetValue(0))
                                   : CString(object != nullptr ? object->GetString() : CString()));
    bool join = true, list = true;
    GetColumnFlags(key, join, list);
    made->AddValue(AdmAliasFlagText(join));
    made->AddValue(AdmAliasFlagText(list));
    made->AddValue(key);
    made->KeepTexts();
    items.push_back(made);
  }
  return items;
}

BOOL CAdmAliasColumnResultData::SaveAttributes() {
  // Nothing to save counts as success.
  if (m_pAttributes == nullptr || !m_pAttributes->IsModified()) return TRUE;
  const int saved = m_pAttributes->SaveChanges();
  // Errors are passed on whatever the result, so messages from a partly successful save also reach
  // the user.
  for (int e = 0; e < m_pAttributes->GetErrors().GetSize(); ++e) m_messages.Add(m_pAttributes->GetErrors()[e]);
  return saved;
}

// Like the two methods below, this does nothing before OnOpened has created the attributes.
void CAdmAliasColumnResultData::ApplyAttributes() {
  if (m_pAttributes != nullptr) m_pAttributes->ApplyAllChanges();
}

void CAdmAliasColumnResultData::RemoveAttributes() {
  if (m_pAttributes != nullptr) m_pAttributes->RemoveAllChanges();
}

void CAdmAliasColumnResultData::RemoveObjectAttributes(const char* key) {
  if (m_pAttributes != nullptr) m_pAttributes->RemoveChanges(key);
}
