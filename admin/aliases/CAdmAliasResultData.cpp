/*
 * Holds the aliases of a set of libraries, tables or columns, one row per object and language, and
 * sums them up in one list item per object. The requested objects are indexed by key, the queries
 * are built from those keys, and objects without rows get an item of their own. Each edit changes
 * the cached rows and then recomputes the object's item through UpdateItem. Saving sends a
 * procedure call for each modified row; the catalog is told from the same modified rows, so that
 * has to happen while they are still marked. Applying or removing changes rebuilds the items.
 */
#include "CAdmAliasResultData.h"

#include "AdmAliasTexts.h"

#include <KvlColumnListItem.h>
#include <KvlColumnManager.h>
#include <KvlConnection.h>
#include <KvlDataClassManager.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlOwnerList.h>
#include <KvlOwnerManager.h>
#include <KvlStatement.h>
#include <KvlStringFunctions.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>
#include <PelEditorObjects.h>
#include <PelFilters.h>

namespace {

// Per kind: the key's fields (own name first), language, alias and description fields, field count.
struct KindFields {
  // Result columns in the order in which the key names them: the parts of a column key such as
  // "COL/TAB/LIB" come from fields 2, 1 and 0.
  std::vector<int> key;
  int language, alias, description, count;
};

const KindFields& Fields(AdmAliasKind kind) {
  // Indexed by the enumeration's value, and the numbers follow the SELECT lists in BuildSQL. A
  // column row has nine fields because its three headings follow at 6 to 8.
  static const KindFields kinds[] = {{{0}, 1, 2, 3, 4}, {{1, 0}, 2, 3, 4, 5}, {{2, 1, 0}, 3, 4, 5, 9}};
  return kinds[static_cast<int>(kind)];
}

CString FirstPart(const char* key) { return KvlStringGetColumn(key, 0, '/'); }

// The changed variant of an object's base image.
UINT ChangedImage(UINT image) {
  // Several base images share one changed image, for example 16913 and 16935 both give 4001, so
  // the way back needs the base image kept in the item. An image not listed stays as it is.
  switch (image) {
    case 16908: return 4000;
    case 16909: return 4004;
    case 16913:
    case 16935: return 4001;
    case 16915:
    case 16937: return 4002;
    case 16956:
    case 16957: return 4003;
    default: return image;
  }
}

}  // namespace

CAdmAliasResultData::CAdmAliasResultData(AdmAliasKind kind) : m_kind(kind) {}

CAdmAliasResultData::~CAdmAliasResultData() {
  FreeItems();
  if (!m_ownsItems) return;
  // The requested objects belong to whoever passed them in unless m_ownsItems is set; only then
  // are they deleted here, last one first.
  for (auto at = m_requested.rbegin(); at != m_requested.rend(); ++at) delete *at;
}

int CAdmAliasResultData::GetLanguageColumn() const { return Fields(m_kind).language; }
int CAdmAliasResultData::GetAliasColumn() const { return Fields(m_kind).alias; }
int CAdmAliasResultData::GetDescriptionColumn() const { return Fields(m_kind).description; }
// An index into the list item's values, not into the row's fields. Columns have three headings and
// two flags in between, which moves the key from 3 to 8 and the count from 4 to 9.
int CAdmAliasResultData::KeyValue() const { return m_kind == AdmAliasKind::kColumn ? 8 : 3; }
int CAdmAliasResultData::CountValue() const { return KeyValue() + 1; }

CString CAdmAliasResultData::RowValue(int column) { return AdmAliasTrimmed(GetField(static_cast<long>(column))); }

// The form in which rows store a language: "enu" becomes "ENU", and "*sysval" becomes "*SY".
// Compare or search rows only with a code that went through here.
CString CAdmAliasResultData::StoredLanguage(const char* language) {
  const CString code = AdmAliasUpper(language);
  return code == "*SYSVAL" ? CString("*SY") : code;
}

CString CAdmAliasResultData::GetItemKey(KvlListItem* item) {
  switch (m_kind) {
    case AdmAliasKind::kLibrary: return PelLibraryKey(item);
    case AdmAliasKind::kTable: {
      const CString key = PelTableKey(item);
      // An empty key still gets its separator, so it splits into as many parts as any other table
      // key; columns do the same with two.
      return key.IsEmpty() ? CString("/") : key;
    }
    case AdmAliasKind::kColumn: {
      const CString key = PelColumnKey(item);
      return key.IsEmpty() ? CString("//") : key;
    }
  }
  return CString();
}

void CAdmAliasResultData::IndexItems(const CObArray* items) {
  for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
    auto* item = static_cast<KvlListItem*>(items->GetAt(i));
    // An object given twice stays twice in this list, while the map keeps one entry per key, the
    // later object. OnBuildItems allows for the repeat.
    m_requested.push_back(item);
    GetKeyMap().SetAt(GetItemKey(item), item);
  }
}

std::vector<CString> CAdmAliasResultData::GetRequestedKeys() const {
  std::vector<CString> keys;
  for (KvlListItem* item : m_requested) keys.push_back(const_cast<CAdmAliasResultData*>(this)->GetItemKey(item));
  return keys;
}

// Gives null for a key that was not requested, so callers have to test the result.
KvlListItem* CAdmAliasResultData::FindCatalogItem(const char* key) const {
  void* item = nullptr;
  return const_cast<CAdmAliasResultData*>(this)->GetKeyMap().Lookup(key, item) ? static_cast<KvlListItem*>(item)
                                                                               : nullptr;
}

// Joins the names with the object's own name first: field 1 "ORDERS" and field 0 "SALES" give
// "ORDERS/SALES". It has to match GetItemKey, or rows would not find their object.
CString CAdmAliasResultData::GetRowKey() {
  const std::vector<int>& columns = Fields(m_kind).key;
  CString key = RowValue(columns[0]);
  for (size_t i = 1; i < columns.size(); ++i) key += "/" + RowValue(columns[i]);
  return key;
}

// An object's rows are ordered by language; AddAliasRow keeps that order by inserting at the
// position FindLanguageRow reports.
void CAdmAliasResultData::GetRowSortKey(CString& text) { text = RowValue(GetLanguageColumn()); }

// The reverse of GetRowKey: part i of the key goes to the field listed at place i. The result is
// that of the language field alone.
int CAdmAliasResultData::SetKeyFields(const char* key, const char* language) {
  const std::vector<int>& columns = Fields(m_kind).key;
  for (size_t i = 0; i < columns.size(); ++i)
    SetField(static_cast<long>(columns[i]), KvlStringGetColumn(key, static_cast<int>(i), '/'));
  return SetField(static_cast<long>(GetLanguageColumn()), language);
}

void CAdmAliasResultData::BuildSQL(KvlDatasource* datasource, CStringArray& statements) {
  const CMapStringToPtr& keys = GetKeyMap();
  // The demo source has one table for all kinds, so a missing table or column name tells library
  // and table rows apart. The columns must come in the same order as in the queries further down,
  // since Fields serves both.
  if (datasource->IsKestrovaDemoDatasource()) {
    switch (m_kind) {
      case AdmAliasKind::kLibrary:
        PelBuildInFilter(keys,
                         "SELECT LIBRARY_NAME, LANGUAGE_ID, LIBRARY_ALIAS, REMARKS FROM SP_RTV_ALL_ALIASES WHERE "
                         "TABLE_NAME IS NULL AND",
                         "LIBRARY_NAME", statements);
        return;
      case AdmAliasKind::kTable:
        // The filter joins its groups with OR: the table rows are chosen first.
        PelBuildOrFilter(keys,
                         "SELECT LIBRARY_NAME, TABLE_NAME, LANGUAGE_ID, TABLE_ALIAS, REMARKS FROM (SELECT * FROM "
                         "SP_RTV_ALL_ALIASES WHERE TABLE_NAME IS NOT NULL AND COLUMN_NAME IS NULL) WHERE ",
                         "LIBRARY_NAME", "TABLE_NAME", statements);
        return;
      case AdmAliasKind::kColumn:
        PelBuildOrFilter3(keys,
                          "SELECT LIBRARY_NAME, TABLE_NAME, COLUMN_NAME, LANGUAGE_ID, COLUMN_ALIAS, REMARKS, "
                          "COLUMN_HEADING_1, COLUMN_HEADING_2, COLUMN_HEADING_3 FROM SP_RTV_ALL_ALIASES WHERE ",
                          "LIBRARY_NAME", "TABLE_NAME", "COLUMN_NAME", statements);
        return;
    }
  }
  // Here each kind has a table of its own and needs no further condition.
  switch (m_kind) {
    case AdmAliasKind::kLibrary:
      PelBuildInFilter(keys, "SELECT LALIB, LALNG, LAALS, LADESC FROM KVPFLALS WHERE", "LALIB", statements);
      return;
    case AdmAliasKind::kTable:
      PelBuildOrFilter(keys, "SELECT FALIB, FAFILE, FALNG, FAALS, FADESC FROM KVPFFALS WHERE ", "FALIB", "FAFILE",
                       statements);
      return;
    case AdmAliasKind::kColumn:
      PelBuildOrFilter3(keys,
                        "SELECT CALIB, CAFILE, CACOL, CALNG, CAALS, CADESC, CAHDG1, CAHDG2, CAHDG3 FROM KVPFCALS "
                        "WHERE ",
                        "CALIB", "CAFILE", "CACOL", statements);
      return;
  }
}

void CAdmAliasResultData::OnBuildItems() {
  for (KvlListItem* object : m_requested) {
    const CString key = GetItemKey(object);
    // An object that has rows already has its item, and so does one that was requested twice. The
    // others get an item without rows, so that an alias can be entered for them.
    if (FindItem(key) != nullptr) continue;
    auto* listItem = static_cast<PelListItem*>(CreateListItem(key, nullptr));
    InitObjectValues(key, object, listItem);
    AddEmptyItem(key, listItem);
  }
}

UINT CAdmAliasResultData::BaseImage(const char* key) const {
  switch (m_kind) {
    case AdmAliasKind::kLibrary: return kAdmAliasLibraryImage;
    case AdmAliasKind::kColumn: return kAdmAliasColumnImage;
    case AdmAliasKind::kTable: break;
  }
  const KvlListItem* object = FindCatalogItem(key);
  // The image of a table kind depends on the object itself, so it is taken from the catalog item;
  // 16913 stands in when the key is not among the requested ones.
  return object != nullptr ? object->GetResource() : 16913;
}

// The item stands for all language rows of its object, so it is tied to no single row and the row
// argument is unused.
KvlListItem* CAdmAliasResultData::CreateListItem(const char* key, KvlRowInfo*) {
  if (m_kind == AdmAliasKind::kColumn) return new CAdmAliasColumnListItem(key, BaseImage(key), nullptr, this);
  return new CAdmAliasListItem(key, BaseImage(key), nullptr, this);
}

CString CAdmAliasResultData::CatalogDescription(KvlListItem* object) const {
  CString text;
  if (object == nullptr) return text;
  const bool favourite = dynamic_cast<KvlFavoriteObjectListItem*>(object) != nullptr;
  // The favourite test comes first: a favourite keeps its description in field 3, whatever kind it
  // stands for. Otherwise it is field 11 for a column and 4 for a library or table.
  object->GetField(favourite ? 3L : m_kind == AdmAliasKind::kColumn ? 11L : 4L, text);
  return AdmAliasTrimmed(text);
}

void CAdmAliasResultData::InitObjectValues(const char* key, KvlListItem* object, PelListItem* item) {
  // The three added values take the indexes 0 to 2 only because the item was cleared just before.
  item->ClearValues();
  item->AddValue(object->GetString());
  item->AddValue(CatalogDescription(object));
  item->AddValue("");
  item->SetValue(KeyValue(), key);
  item->SetValue(CountValue(), "0");
}

// What an object shows when no row applies: its own name as the alias. For "ORDERS/SALES" the
// catalog description is used if the catalog item is shown as "Orders", but left empty if it is
// shown under another name. An object not in the catalog map gets its own name as the description.
void CAdmAliasResultData::SetDefaultValues(const char* key, PelData* item) {
  auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
  KvlListItem* object = FindCatalogItem(key);
  const CString system = FirstPart(key);
  CString description = system;
  if (object != nullptr) {
    const CString shown = AdmAliasTrimmed(object->GetString());
    description = shown.CompareNoCase(system) == 0 ? CatalogDescription(object) : CString();
  }
  listItem->SetValue(0, system);
  listItem->SetValue(1, description);
  listItem->SetValue(2, "");
  listItem->SetValue(KeyValue(), key);
  listItem->SetValue(CountValue(), "0");
}

// Reads the current row, so the caller has to move to the wanted row first.
void CAdmAliasResultData::ShowRow(PelListItem* item, const CString& language) {
  item->SetValue(0, RowValue(GetAliasColumn()));
  item->SetValue(1, RowValue(GetDescriptionColumn()));
  item->SetValue(2, language);
  ShowRowExtras(item);
}

// Chooses the row that the list shows for the object. With rows "*SY", "DEU" and "ENU", a user
// with language ENU sees the ENU row, and one with FRA sees the "*SY" row under the system value's
// text. If no row qualifies, the object's own values are shown.
void CAdmAliasResultData::SetRowValues(const char* key, PelData* item) {
  auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
  const CString systemValue = AdmAliasText(kAdmAliasSystemValue);
  KvlRowInfo* shown = nullptr;
  CString language;
  if (item->m_rows.size() == 1) {
    // A single row is shown whatever its code and is labelled with the system value; if it is
    // deleted, the defaults apply.
    if (!item->m_rows[0]->IsDelete()) shown = item->m_rows[0], language = systemValue;
  } else {
    KvlRowInfo* systemRow = nullptr;
    for (KvlRowInfo* row : item->m_rows) {
      // RowValue reads the current row, so each row has to be made current before its code is
      // compared.
      MoveTo(row, 1);
      const CString code = RowValue(GetLanguageColumn());
      const bool deleted = row->IsDelete();
      if (!deleted && code.CompareNoCase(GetLanguageId()) == 0) {
        shown = row, language = code;
        break;
      }
      if (!deleted && code.CompareNoCase("*SY") == 0 && systemRow == nullptr) {
        systemRow = row;
        continue;
      }
      // A deleted row or another language before any "*SY" row: the object's own values.
      if (systemRow == nullptr) break;
    }
    if (shown == nullptr && systemRow != nullptr) shown = systemRow, language = systemValue;
  }
  if (shown == nullptr) {
    SetDefaultValues(key, item);
  } else {
    // The search may have stopped on a later row than the chosen one, and a single row was never
    // moved to.
    MoveTo(shown, 1);
    ShowRow(listItem, language);
    listItem->SetValue(KeyValue(), key);
  }
  CString count;
  // Deleted rows stay in the count until the changes are applied. This also replaces the "0" that
  // SetDefaultValues wrote.
  count.Format("%d", static_cast<int>(item->m_rows.size()));
  listItem->SetValue(CountValue(), count);
}

void CAdmAliasResultData::UpdateItem(const char* key, PelData* item, int) {
  if (item == nullptr) return;
  if (item->m_rows.empty())
    SetDefaultValues(key, item);
  else
    SetRowValues(key, item);
  auto* listItem = static_cast<CAdmAliasListItem*>(item->m_pListItem);
  // The flags come after the values and before the image is chosen, so that the item is complete
  // when it is asked whether it is modified.
  SetFlagValues(key, listItem);
  // The image is worked out from the base, not from the one now shown: 16913 turns into 4001 with
  // a change and returns to 16913 once the change is gone.
  const UINT base = listItem->GetBaseImage();
  listItem->SetResource(listItem->IsModified() ? ChangedImage(base) : base);
}

void CAdmAliasResultData::UpdateAllItems() {
  for (KvlListItem* listItem : GetItems()) {
    const CString key = listItem->GetString();
    UpdateItem(key, FindItem(key), 0);
  }
}

// When the language has no row, position receives the place where one belongs, and ChangeAlias
// inserts there.
BOOL CAdmAliasResultData::FindLanguageRow(PelData* item, const char* language, int& position) {
  return FindRowPosition(language, item->m_rows, position);
}

void CAdmAliasResultData::AddAliasRow(PelData* item, int position, const char* key, const char* language,
                                      const char* alias, const char* description, const CString* headings) {
  // The edit buffer may hold another row's values: every field is set.
  for (int field = 0; field < Fields(m_kind).count; ++field) SetField(field, "");
  SetKeyFields(key, language);
  SetField(GetAliasColumn(), alias);
  SetField(GetDescriptionColumn(), description != nullptr ? description : "");
  SetRowExtras(headings);
  // Turns the filled edit buffer into a new row, which is then the current one; that is why
  // GetRowInfo can supply the pointer for the item's list.
  AddNew();
  item->m_rows.insert(item->m_rows.begin() + position, GetRowInfo());
}

int CAdmAliasResultData::UpdateAlias(const char* key, const char* alias, const char* description,
                                     const char* language) {
  return ChangeAlias(key, alias, description, language, nullptr);
}

// Sets, adds or deletes the alias of one language. It returns 0 for an unknown key, a control
// character in a text, or a deletion with no row to delete. It returns 1 otherwise, even when no
// row had to be changed.
int CAdmAliasResultData::ChangeAlias(const char* key, const char* alias, const char* description,
                                     const char* language, const CString* headings) {
  PelData* item = FindItem(key);
  if (item == nullptr || AdmAliasHasControl(alias) || (description != nullptr && AdmAliasHasControl(description)))
    return 0;
  for (int i = 0; headings != nullptr && i < 3; ++i)
    if (AdmAliasHasControl(headings[i])) return 0;
  // Without a language there is no row to address, so the item is just recomputed.
  if (language == nullptr || *language == '\0') {
    UpdateItem(key, item, 0);
    return 1;
  }
  const CString code = StoredLanguage(language);
  // This alias text is a command to delete the language's row; it is matched exactly, in capitals.
  const bool remove = CString(alias) == "*DELETE";
  int position = 0;
  if (FindLanguageRow(item, code, position)) {
    KvlRowInfo* row = item->m_rows[static_cast<size_t>(position)];
    if (remove) {
      // A row that was only added leaves the item's list before Delete, so the list does not go on
      // pointing to it. The pointer was fetched beforehand because the erase shifts the positions.
      if (row->IsAdd()) item->m_rows.erase(item->m_rows.begin() + position);
      MoveTo(row, 1);
      Delete();
    } else {
      // A row marked deleted gets its deletion taken back first, then it is edited like any other.
      if (row->IsDelete()) KvlResultData::RemoveChanges(row);
      MoveTo(row, 1);
      SetField(GetAliasColumn(), alias);
      // A null description means to keep the stored one; an empty string clears it.
      if (description != nullptr) SetField(GetDescriptionColumn(), description);
      SetRowExtras(headings);
      Edit();
    }
  } else if (remove) {
    return 0;
  } else if (code == "*SY") {
    // The object's own name and what the list shows need no row.
    auto* listItem = static_cast<PelListItem*>(item->m_pListItem);
    // For "ORDERS/SALES", the alias "ORDERS" with no description or the one already shown adds no
    // row, and the call still returns 1. Any difference in alias, description or headings makes a
    // row.
    bool same = CString(alias) == FirstPart(key) && (description == nullptr || listItem->GetValue(1) == description);
    for (int i = 0; same && headings != nullptr && i < 3; ++i) same = listItem->GetValue(3 + i) == headings[i];
    if (!same) AddAliasRow(item, position, key, code, alias, description, headings);
  } else {
    if (item->m_rows.empty()) {
      // The first alias of an object also becomes its system value: entering one for "ENU" on an
      // object without rows creates a "*SY" row and an "ENU" row with the same texts.
      AddAliasRow(item, 0, key, "*SY", alias, description, headings);
      // The new "*SY" row changes the list, so the position found earlier no longer holds and is
      // looked up again.
      FindLanguageRow(item, code, position);
    }
    AddAliasRow(item, position, key, code, alias, description, headings);
  }
  UpdateItem(key, item, 0);
  return 1;
}

// Works like the "*DELETE" alias in ChangeAlias, but a missing object or row is passed over
// silently.
void CAdmAliasResultData::DeleteAlias(const char* key, const char* language) {
  PelData* item = FindItem(key);
  int position = 0;
  if (item == nullptr || !FindLanguageRow(item, StoredLanguage(language), position)) return;
  KvlRowInfo* row = item->m_rows[static_cast<size_t>(position)];
  if (row->IsAdd()) item->m_rows.erase(item->m_rows.begin() + position);
  MoveTo(row, 1);
  Delete();
  UpdateItem(key, item, 0);
}

// True only for a row that exists and is marked deleted; a language without a row gives FALSE.
BOOL CAdmAliasResultData::IsAliasDeleted(const char* key, const char* language) {
  PelData* item = FindItem(key);
  int position = 0;
  return item != nullptr && FindLanguageRow(item, StoredLanguage(language), position) &&
         item->m_rows[static_cast<size_t>(position)]->IsDelete();
}

BOOL CAdmAliasResultData::RemoveObjectChanges(const char* key) {
  PelData* item = FindItem(key);
  if (item == nullptr) return FALSE;
  // Runs from the last row to the first, so erasing an added row does not shift the ones still to
  // be visited.
  for (size_t i = item->m_rows.size(); i-- > 0;) {
    KvlRowInfo* row = item->m_rows[i];
    if (!row->IsModified()) continue;
    if (row->IsAdd()) item->m_rows.erase(item->m_rows.begin() + static_cast<long>(i));
    // The qualified name selects the form for one row, not the member without arguments that drops
    // the changes of the whole set.
    KvlResultData::RemoveChanges(row);
  }
  RemoveObjectAttributes(key);
  UpdateItem(key, item, 0);
  return TRUE;
}

// Makes one new item per language row, deleted rows included under their own image. The items are
// handed to the caller and no pointer to them is kept here. The stored "*SY" is shown as
// "*SYSVAL".
std::vector<KvlListItem*> CAdmAliasResultData::GetObjectAliases(KvlListItem* listItem) {
  std::vector<KvlListItem*> items;
  PelData* item = listItem != nullptr ? FindItem(listItem->GetString()) : nullptr;
  if (item == nullptr) return items;
  for (KvlRowInfo* row : item->m_rows) {
    MoveTo(row, 1);
    auto* made = new CAdmAliasListItem(item->m_pListItem->GetString(),
                                       row->IsDelete() ? kAdmAliasDeletedImage : kAdmAliasLanguageImage, row, this);
    const CString code = RowValue(GetLanguageColumn());
    ShowRow(made, code.CompareNoCase("*SY") == 0 ? CString("*SYSVAL") : code);
    items.push_back(made);
  }
  return items;
}

BOOL CAdmAliasResultData::SaveChanges() {
  m_messages.RemoveAll();
  if (!CanSendChanges()) return FALSE;
  // Attributes go first; if they fail, no alias has been sent yet.
  if (!SaveAttributes()) return FALSE;
  // The demo source keeps its changes in the cache alone.
  KvlConnection* connection = GetConnection();
  const bool send = connection->GetConnectionObject()->IsKestrovaDataSource();
  BOOL result = TRUE;
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    MoveToModifiedRow(i);
    const CString call = BuildUpdateStatement();
    if (!send) continue;
    KvlStatement statement(*connection->GetConnectionObject());
    // A failed row does not end the loop: the remaining rows are still sent, and the result
    // reports that at least one failed.
    if (!statement.AllocateStatement() || !statement.ExecuteDirect(call)) result = FALSE;
    // Messages are collected after successful calls too, so the caller may find some even when the
    // result is TRUE.
    for (int e = 0; e < statement.m_strErrors.GetSize(); ++e) m_messages.Add(statement.m_strErrors[e]);
  }
  return result;
}

// Builds the procedure call for the current row: NULL, the names from the library down, the
// language, the alias, for columns the three headings, and last the description.
CString CAdmAliasResultData::BuildUpdateStatement() {
  static const char* const procedures[] = {"SP_UPDATE_OWNALIAS", "SP_UPDATE_TABALIAS", "SP_UPDATE_COLALIAS"};
  const CString key = GetRowKey();
  const std::vector<int>& keyFields = Fields(m_kind).key;
  // Every value is quoted with its apostrophes doubled, names and language too.
  CString call = CString("{CALL ") + procedures[static_cast<int>(m_kind)] + "(NULL";
  // The key has the object's own name first, so it is read backwards: "COL/TAB/LIB" is passed as
  // LIB, TAB, COL.
  for (size_t i = keyFields.size(); i-- > 0;) call += "," + PelQuoteName(KvlStringGetColumn(key, static_cast<int>(i), '/'));
  call += "," + PelQuoteName(RowValue(GetLanguageColumn()));
  // A NULL alias is how a deletion is sent; the other arguments are filled in as usual.
  call += "," + (GetCurrentRowInfo()->IsDelete() ? CString("NULL") : PelQuoteName(GetField(GetAliasColumn())));
  if (m_kind == AdmAliasKind::kColumn)
    for (long heading = 6; heading <= 8; ++heading) call += "," + PelQuoteName(GetField(heading));
  return call + "," + PelQuoteName(GetField(GetDescriptionColumn())) + ")}";
}

// Passes the new names on to the catalog managers. They get what the object's item shows, not the
// modified row's own texts, so a change in a language the user does not see leaves the shown alias
// in place.
void CAdmAliasResultData::NotifyCatalog() {
  KvlConnection* connection = GetConnection();
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    MoveToModifiedRow(i);
    const CString key = GetRowKey();
    PelData* item = FindItem(key);
    if (item == nullptr) continue;
    auto* listItem = static_cast<CAdmAliasListItem*>(item->m_pListItem);
    const CString alias = listItem->GetValue(0), description = listItem->GetValue(1);
    // What these two hold depends on the kind: for a table they are table and library, for a
    // column they are column and table, with the library as part 2.
    const CString own = KvlStringGetColumn(key, 0, '/'), second = KvlStringGetColumn(key, 1, '/');
    switch (m_kind) {
      case AdmAliasKind::kLibrary:
        // A library's alias also goes to the table, column and data class managers, but only the
        // owner and data class managers take the description.
        KvlOwnerManager::GetObjectA()->UpdateLibraryAliases(connection, own, alias, description);
        KvlTableManager::GetObjectA()->UpdateLibraryAliases(connection, own, alias);
        KvlColumnManager::GetObjectA()->UpdateLibraryAliases(connection, own, alias);
        KvlDataClassManager::GetObjectA()->UpdateLibraryAliases(connection, own, alias, description);
        break;
      case AdmAliasKind::kTable:
        KvlTableManager::GetObjectA()->UpdateTableAliases(connection, second, own, alias, description);
        KvlColumnManager::GetObjectA()->UpdateTableAliases(connection, second, own, alias);
        KvlDataClassManager::GetObjectA()->UpdateTableAliases(connection, second, own, alias, description);
        break;
      case AdmAliasKind::kColumn:
        KvlColumnManager::GetObjectA()->UpdateColumnAliases(connection, KvlStringGetColumn(key, 2, '/'), second, own,
                                                            alias, description);
        break;
    }
  }
}

BOOL CAdmAliasResultData::ApplyChanges() {
  PelResultData::ApplyChanges();
  ApplyAttributes();
  // The items are rebuilt once rows and attributes are both settled, and only then are their
  // values and images recomputed.
  RebuildItems();
  UpdateAllItems();
  return TRUE;
}

BOOL CAdmAliasResultData::RemoveChanges() {
  // The base class is named because a plain call would enter this method again without end.
  PelResultData::RemoveChanges();
  RemoveAttributes();
  RebuildItems();
  UpdateAllItems();
  return TRUE;
}

BOOL CAdmAliasResultData::GetExportHeader(CString& line) {
  // GetExportLine and RowLineExtras write their values in this order, so a column moved here has
  // to move there too.
  line = "LIBRARY\tTABLE\tCOLUMN\tALIAS\tLANG\tDESC\tHDG1\tHDG2\tHDG3\tALLOW_JOIN\tALLOW_LIST\n";
  return TRUE;
}

// With the tab that GetExportLine writes before it, this leaves the three heading fields empty and
// ends the record.
CString CAdmAliasResultData::RowLineExtras(bool&) { return "\t\t\n"; }

BOOL CAdmAliasResultData::GetExportLine(CString& line) {
  // The row's values as read; a control character would split the record and becomes a blank.
  const std::vector<int>& keyFields = Fields(m_kind).key;
  CString names[3];
  // Filled from the back so that the library comes first: for a table, field 1 goes to names[1]
  // and field 0 to names[0]. A library leaves the table and column names empty.
  for (size_t i = 0; i < keyFields.size(); ++i) names[keyFields.size() - 1 - i] = GetField(static_cast<long>(keyFields[i]));
  CString values[] = {GetField(GetAliasColumn()), GetField(GetLanguageColumn()), GetField(GetDescriptionColumn())};
  bool split = false;
  // The call stands to the left of the "or", so every text is cleaned even after one has already
  // been found to need it.
  for (CString& name : names) split = AdmAliasBlankControls(name) || split;
  for (CString& value : values) split = AdmAliasBlankControls(value) || split;
  // Fetched before the test below, because it can set split for the extra values as well.
  const CString extras = RowLineExtras(split);
  if (split) m_exportWarnings.Add("I - " + AdmAliasText(kAdmAliasValueSplit) + "\n" + GetRowKey());
  line = names[0] + "\t" + names[1] + "\t" + names[2] + "\t" + values[0] + "\t" + values[1] + "\t" + values[2] + "\t" +
         extras;
  return TRUE;
}

// Appends to what the caller already has and empties the own list, so each warning is delivered
// once.
void CAdmAliasResultData::TakeExportWarnings(CStringArray& out) {
  for (int i = 0; i < m_exportWarnings.GetSize(); ++i) out.Add(m_exportWarnings[i]);
  m_exportWarnings.RemoveAll();
}
