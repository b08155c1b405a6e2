#pragma once
// Distribution sets and the definitions in them, as OBINST and OBORG hold
// them on the control server: the items, the lists that own them or only
// point to them, the load, the list operations and the membership writes.
#include <mfc/CString.h>

#include <vector>

class DulConnection;
class DulStatement;

// The two containers that are not sets.
constexpr long kAllDefinitions = -2;
constexpr long kNotContained = -1;
// An item's stored container when it never had one to restore.
constexpr long kNoStoredContainer = -2;

// One set, or a pseudo container.
struct ContainerItem {
  enum Flag { Enabled = 1, HasBuildPlan = 2 };
  long m_nObjectId = -1;
  CString m_strName;
  long m_nBuildPlanId = -1;
  int m_nFlags = 0;
};

// One definition's membership of one container.
struct DefinitionItem {
  long m_nObjectId = -1;
  CString m_strName;
  long m_nContainerId = -1;
  short m_nSequence = -1;
  BOOL m_bModified = FALSE;
  BOOL m_bAdded = FALSE;
  long m_nStoredContainerId = -1;
};

// Item pointers in order; an owning list deletes its items when they leave
// it, from the last to the first.
template <class Item>
class ItemList {
public:
  explicit ItemList(bool ownsItems) : m_bOwnsItems(ownsItems) {}
  ~ItemList() { Clear(); }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  void Clear() {
    while (!m_items.empty()) RemoveAt(GetSize() - 1);
  }
  void Add(Item* item) { m_items.push_back(item); }
  void InsertAt(int index, Item* item) { m_items.insert(m_items.begin() + index, item); }
  void RemoveAt(int index) {
    Item* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    if (m_bOwnsItems) delete item;
  }
  // Takes the item out without deleting it.
  Item* Detach(int index) {
    Item* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    return item;
  }
  int GetSize() const { return static_cast<int>(m_items.size()); }
  Item* operator[](int index) const { return m_items[index]; }
  bool OwnsItems() const { return m_bOwnsItems; }

private:
  std::vector<Item*> m_items;
  bool m_bOwnsItems;
};

using ContainerList = ItemList<ContainerItem>;
using DefinitionList = ItemList<DefinitionItem>;

// Sets (with the pseudo containers first when asked), their build plans and
// every membership of every definition, a definition in no set once with
// container -1. FALSE, the error shown and only the pseudo containers left,
// when the query fails or a stored value does not fit its field.
BOOL LoadContainers(DulConnection* connection, ContainerList& containers, DefinitionList& definitions,
                    BOOL withPseudoContainers);
// Sorted: before the first item of a greater sequence; else at the end.
void InsertDefinition(DefinitionList& list, DefinitionItem* item, BOOL sorted);
// The definitions of the container (every one for kAllDefinitions), each
// definition once, as pointers into the source list.
void FillFromContainer(const DefinitionList& all, long containerId, DefinitionList& out, BOOL sorted);
// Takes the item out of its container, remembering the container so that
// the save deletes that membership; -1.
long RemoveFromContainer(DefinitionItem& item);
void RemoveAllFromContainer(DefinitionList& list, long containerId);
// Fills an owning list with copies of every item, in order.
void CopyDefinitionList(const DefinitionList& from, DefinitionList& to);

// Writes every modified membership, from the last item to the first, in one
// transaction. FALSE, with the host's message shown and nothing written,
// when a statement is refused or none can be had; the connection is
// read-only with automatic commit again on every path.
BOOL SaveMembership(DefinitionList& list, DulConnection* connection);
// TRUE when the item needed nothing or its statement succeeded.
BOOL SaveOneMembership(DefinitionItem& item, DulStatement* statement);
