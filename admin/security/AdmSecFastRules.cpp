/*
 * Decides what adding an object by name leads to: whether the found items may be added, which
 * message names an object that was not found, and which items are new to the list. The functions
 * share no state, and the system name is the identity by which AdmSecFastNewItems compares items.
 */
#include "AdmSecFastRules.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlColumnListItem.h>
#include <KvlDataListItem.h>
#include <KvlListItemArray.h>
#include <KvlTableListItem.h>

#include <set>
#include <string>

AdmSecFastFound AdmSecFastClassify(const KvlListItemArray& found) {
  // Tested first, since the loop would let an empty array through as addable.
  if (found.GetSize() == 0) return AdmSecFastFound::kNothing;
  for (int i = 0; i < found.GetSize(); ++i) {
    auto* item = dynamic_cast<KvlDataListItem*>(found[i]);
    // One item that is no data item or may not be managed refuses the whole find.
    if (item == nullptr || !item->IsManageAllowed()) return AdmSecFastFound::kNotManaged;
  }
  return AdmSecFastFound::kAdd;
}

CString AdmSecFastNotFoundText(int kind, const char* library, const char* table, const char* column) {
  QString name = QString::fromUtf8(library);
  if (kind >= kAdmFastTable) name += "/" + QString::fromUtf8(table);
  if (kind == kAdmFastColumn) name += "." + QString::fromUtf8(column);
  // 15000 to 15002 are the SQL variables' texts in the same library.
  static constexpr UINT kMessages[] = {15071, 15072, 15070};
  // The kind indexes the table unchecked, so it must be 0 to 2; kind 2 with LIB, T and C gives
  // 15070 with LIB/T.C.
  return KvToCString(KvResources::LoadString(kMessages[kind]).arg(name));
}

CString AdmSecFastSystemName(KvlListItem* item) {
  CString name;
  if (auto* table = dynamic_cast<KvlTableListItem*>(item))
    table->GetFullSystemName(name);
  else if (auto* column = dynamic_cast<KvlColumnListItem*>(item))
    column->GetFullSystemName(name);
  else
    name = item->GetString();
  return name;
}

void AdmSecFastNewItems(const KvlListItemArray& listed, const KvlListItemArray& items, KvlListItemArray& added) {
  std::set<std::string> names;
  for (int i = 0; i < listed.GetSize(); ++i) names.insert(static_cast<const char*>(AdmSecFastSystemName(listed[i])));
  // insert both tests and records the name, so a second item of the same name in items is passed
  // over too. What added already holds is kept.
  for (int i = 0; i < items.GetSize(); ++i)
    if (names.insert(static_cast<const char*>(AdmSecFastSystemName(items[i]))).second) added.Add(items[i]);
}
