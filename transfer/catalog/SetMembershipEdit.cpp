/*
 * Edits one set's memberships on copies and writes them back on request. Setup must come first: it
 * copies the caller's items into m_all. Transfer then retargets items of m_all, or further copies
 * added to it, and puts the same pointers into m_inSet. Apply walks m_inSet and looks for each
 * item's match in the caller's list, which until then still has the old containers; m_bAdded
 * decides between ApplyLoaded and ApplyAdded.
 */
#include "SetMembershipEdit.h"

namespace {

bool HeldIn(const DefinitionList& list, long objectId) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i]->m_nObjectId == objectId) return true;
  return false;
}

// Whether another item of the definition is in a container.
bool ContainedElsewhere(const DefinitionList& list, int index) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (i != index && list[i]->m_nObjectId == list[index]->m_nObjectId && list[i]->m_nContainerId >= 0) return true;
  return false;
}

}  // namespace

// The old container is saved before it is overwritten, because ApplyLoaded searches by it. Code
// that wants another stored container or a real sequence must set them after this call.
void SetMembershipEdit::Retarget(DefinitionItem& item, long setId) {
  item.m_nStoredContainerId = item.m_nContainerId;
  item.m_nContainerId = setId;
  item.m_nSequence = kUnplaced;
  item.m_bModified = TRUE;
}

bool SetMembershipEdit::InSetHolds(long objectId) const { return HeldIn(m_inSet, objectId); }

void SetMembershipEdit::Setup(long setId, DefinitionList* callerItems) {
  m_nSetId = setId;
  m_pCallerItems = callerItems;
  DefinitionList& caller = *callerItems;
  // Backwards, so that RemoveAt shifts only items already visited; inserting each copy at the
  // front restores the caller's order.
  for (int i = caller.GetSize() - 1; i >= 0; --i) {
    if (caller[i]->m_nContainerId < 0 && ContainedElsewhere(caller, i)) {
      if (caller[i]->m_nStoredContainerId == kNoStoredContainer) caller.RemoveAt(i);
      else m_reusable.Add(caller[i]);
    } else {
      m_all.InsertAt(0, new DefinitionItem(*caller[i]));
    }
  }
  FillFromContainer(m_all, m_nSetId, m_inSet, TRUE);
  SetView(kAllDefinitions);
}

void SetMembershipEdit::SetView(long container) {
  m_nView = container;
  FillAvailable();
}

void SetMembershipEdit::FillAvailable() {
  m_available.Clear();
  if (m_nView >= 0) {
    FillFromContainer(m_all, m_nView, m_available, FALSE);
    return;
  }
  for (int i = 0; i < m_all.GetSize(); ++i) {
    DefinitionItem* item = m_all[i];
    // An object in sets 3 and 4 has two items; the view of all definitions offers only the first,
    // and neither when the edited set holds the object.
    const bool offered = m_nView == kNotContained
                             ? item->m_nContainerId == -1
                             : !InSetHolds(item->m_nObjectId) && !HeldIn(m_available, item->m_nObjectId) &&
                                   item->m_nContainerId != m_nSetId;
    if (offered) m_available.Add(item);
  }
}

void SetMembershipEdit::Transfer(const std::vector<int>& availableRows, bool copy) {
  std::vector<DefinitionItem*> chosen;
  for (int row : availableRows)
    if (row >= 0 && row < m_available.GetSize()) chosen.push_back(m_available[row]);
  for (DefinitionItem* item : chosen) {
    // The set takes an object once, so a row given twice or a second item of the same object is
    // passed over.
    if (InSetHolds(item->m_nObjectId)) continue;
    // An item in no container is moved even when a copy is asked for, as it has no membership to
    // keep.
    if (copy && item->m_nContainerId != -1) {
      auto* added = new DefinitionItem(*item);
      Retarget(*added, m_nSetId);
      added->m_bAdded = TRUE;
      m_all.Add(added);
      m_inSet.Add(added);
    } else {
      item->m_bAdded = FALSE;
      Retarget(*item, m_nSetId);
      m_inSet.Add(item);
    }
  }
  FillAvailable();
}

// Null tells the Apply methods that no earlier item of the object was kept for revival.
DefinitionItem* SetMembershipEdit::TakeReusable(long objectId) {
  for (int i = 0; i < m_reusable.GetSize(); ++i)
    if (m_reusable[i]->m_nObjectId == objectId) return m_reusable.Detach(i);
  return nullptr;
}

void SetMembershipEdit::Apply() {
  // Counted before the loop, so items that ApplyAdded appends stay outside ApplyLoaded's search.
  const int callerCount = m_pCallerItems->GetSize();
  for (int k = 0; k < m_inSet.GetSize(); ++k) {
    const DefinitionItem& item = *m_inSet[k];
    const short position = static_cast<short>(k);
    DefinitionItem* counterpart = TakeReusable(item.m_nObjectId);
    if (item.m_bAdded) ApplyAdded(item, position, counterpart);
    else ApplyLoaded(item, position, counterpart, callerCount);
  }
}

void SetMembershipEdit::ApplyLoaded(const DefinitionItem& item, short position, DefinitionItem* counterpart,
                                    int callerCount) {
  DefinitionList& caller = *m_pCallerItems;
  for (int i = 0; i < callerCount; ++i) {
    DefinitionItem& held = *caller[i];
    // A copy moved from set 3 to set 9 has 3 as its stored container, and the caller's item still
    // has 3 as its container, so the two meet here.
    if (held.m_nObjectId != item.m_nObjectId || held.m_nContainerId != item.m_nStoredContainerId) continue;
    if (counterpart != nullptr) {
      counterpart->m_bAdded = FALSE;
      Retarget(*counterpart, m_nSetId);
      RemoveFromContainer(held);
    } else {
      held.m_bAdded = item.m_nStoredContainerId == -1 ? TRUE : FALSE;
      Retarget(held, m_nSetId);
      held.m_nSequence = position;
    }
  }
}

void SetMembershipEdit::ApplyAdded(const DefinitionItem& item, short position, DefinitionItem* counterpart) {
  DefinitionList& caller = *m_pCallerItems;
  if (counterpart != nullptr) {
    counterpart->m_bAdded = TRUE;
    Retarget(*counterpart, m_nSetId);
    counterpart->m_nSequence = position;
    return;
  }
  for (int i = 0; i < caller.GetSize(); ++i)
    if (caller[i]->m_nObjectId == item.m_nObjectId && caller[i]->m_nContainerId == m_nSetId) return;
  auto* added = new DefinitionItem(item);
  added->m_bAdded = TRUE;
  // Retarget stores the container the copy came with, here the set itself, so kNoStoredContainer
  // and the position must be written after it.
  Retarget(*added, m_nSetId);
  added->m_nStoredContainerId = kNoStoredContainer;
  added->m_nSequence = position;
  caller.Add(added);
}
