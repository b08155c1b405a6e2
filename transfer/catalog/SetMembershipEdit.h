#pragma once
// Which definitions one set contains, edited on working copies of the
// caller's memberships: definitions taken from the other sets by moving
// them or by using them as a further membership, and on OK the caller's
// memberships changed to match, in the set's order.
#include "DefinitionContainers.h"

#include <vector>

class SetMembershipEdit {
public:
  static constexpr short kUnplaced = 32767;  // a retargeted item's sequence until it is placed

  // Keeps the caller's list; copies its items except those removed from a
  // set that are still in another (dropped when they never had a stored
  // container, else kept for revival).
  void Setup(long setId, DefinitionList* callerItems);
  // The view of the available definitions: kAllDefinitions, kNotContained or a set.
  void SetView(long container);
  long View() const { return m_nView; }
  bool ViewIsSet() const { return m_nView >= 0; }
  // Takes available items into the set: moved (copy false) or used as a
  // further membership (copy true) when they are in a set.
  void Transfer(const std::vector<int>& availableRows, bool copy);
  // The caller's memberships changed to the set's definitions, in order.
  void Apply();

  const DefinitionList& Available() const { return m_available; }
  const DefinitionList& InSet() const { return m_inSet; }

private:
  static void Retarget(DefinitionItem& item, long setId);
  bool InSetHolds(long objectId) const;
  void FillAvailable();
  DefinitionItem* TakeReusable(long objectId);
  void ApplyLoaded(const DefinitionItem& item, short position, DefinitionItem* counterpart, int callerCount);
  void ApplyAdded(const DefinitionItem& item, short position, DefinitionItem* counterpart);

  long m_nSetId = -1;
  long m_nView = kAllDefinitions;
  DefinitionList* m_pCallerItems = nullptr;
  DefinitionList m_all{true};
  DefinitionList m_inSet{false};
  DefinitionList m_available{false};
  DefinitionList m_reusable{false};
};
