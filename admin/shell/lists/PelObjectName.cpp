// The qualified object name of a catalog item, by its exact class.
#include "PelListUtils.h"

#include <KvlApplicationList.h>
#include <KvlColumnListItem.h>
#include <KvlFavoriteListItem.h>
#include <KvlOwnerList.h>
#include <KvlTableListItem.h>

#include <typeinfo>

namespace {

// It takes the text by value, so the caller's string keeps its padding, and only trailing blanks
// go.
CString Trimmed(CString text) {
  text.TrimRight();
  return text;
}

// This works for any item class that offers both system name getters. Each part is trimmed before
// joining, so "LIB  " and "TAB " give "LIB/TAB" with no blanks before the slash.
template <class Item>
CString TablePath(const Item& item) {
  CString owner, table;
  item.GetOwnerSystemName(owner);
  item.GetTableSystemName(table);
  return Trimmed(owner) + "/" + Trimmed(table);
}

template <class Item>
CString ColumnPath(const Item& item) {
  CString column;
  item.GetColumnSystemName(column);
  return TablePath(item) + "/" + Trimmed(column);
}

}  // namespace

// The item must not be null, because typeid is applied to the object itself. The comparison is on
// the exact class: an item of a class derived from one of these matches no branch. The exact match
// is also what makes the static casts below valid.
void PelGetItemObjectName(KvlListItem* item, CString& name) {
  const std::type_info& type = typeid(*item);
  if (type == typeid(KvlOwnerListItem))
    name = Trimmed(item->GetField(static_cast<long>(KvlOwnerList::kSystemName)));
  else if (type == typeid(KvlFavoriteCollectionListItem))
    name = Trimmed(item->GetString());
  else if (type == typeid(KvlTableListItem))
    name = TablePath(static_cast<KvlTableListItem&>(*item));
  else if (type == typeid(KvlFavoriteTableListItem))
    name = TablePath(static_cast<KvlFavoriteTableListItem&>(*item));
  else if (type == typeid(KvlColumnListItem))
    name = ColumnPath(static_cast<KvlColumnListItem&>(*item));
  else if (type == typeid(KvlFavoriteColumnListItem))
    name = ColumnPath(static_cast<KvlFavoriteColumnListItem&>(*item));
  else if (type == typeid(KvlApplicationListItem))
    name = Trimmed(item->GetField(0L));
}
