// Loading sets and memberships, and the list operations on them.
#include "DefinitionContainers.h"

#include "StatementExecution.h"
#include "StoredValues.h"
#include "TransferTexts.h"

#include <DulConnection.h>
#include <DulStatement.h>

#include <unordered_set>
#include <utility>

namespace {

constexpr UINT kAllDefinitionsText = 213;
constexpr UINT kNotContainedText = 175;
constexpr short kDefinitionType = 1;
constexpr short kSetType = 2;
constexpr short kBuildPlanType = 6;

// The outer join gives one row for each membership, and a definition in no container still gets
// one row, with NULL for its container and sequence. Column 7 is the name in upper case; it serves
// only to order the list without regard to case and is not read.
const char kContainerQuery[] =
    "select OBINST.OBJECTID, TYPE, OBJECTNAME, CONTAINER_ID, SEQUENCE, ENABLED, TRANSLATE(OBJECTNAME) from OBINST "
    "LEFT OUTER JOIN OBORG ON OBINST.OBJECTID = OBORG.OBJECTID where TYPE = 1 or TYPE = 2 or TYPE = 6 order by 7";

// What one row of the container query holds.
struct ContainerRow {
  long id = -1;
  short type = 0;
  CString name;
  long container = -1;  // NULL: in no container
  short sequence = -1;
  long enabled = 0;
};

BOOL ReadContainerRow(DulStatement* statement, ContainerRow& row) {
  StoredRow where{"OBINST", "row of the container list"};
  // The id is read first so that an error in a later column can name the object it belongs to.
  if (!ReadStoredLong(statement, 1, where, row.id)) return FALSE;
  where = {"OBINST", "OBJECTID = " + NumberText(row.id)};
  return ReadStoredShort(statement, 2, where, row.type) && ReadStoredText(statement, 3, 128, where, row.name) &&
         ReadStoredLong(statement, 4, {"OBORG", where.row}, row.container) &&
         ReadStoredShort(statement, 5, {"OBORG", where.row}, row.sequence) &&
         ReadStoredLong(statement, 6, where, row.enabled);
}

void AddPseudoContainers(ContainerList& containers) {
  for (const auto& [id, text] : {std::pair{kAllDefinitions, kAllDefinitionsText}, {kNotContained, kNotContainedText}}) {
    auto* item = new ContainerItem;
    item->m_nObjectId = id;
    item->m_strName = TransferString(text);
    containers.Add(item);
  }
}

// One row into the lists; a build plan in a set is remembered as (plan, set).
void TakeContainerRow(const ContainerRow& row, ContainerList& containers, DefinitionList& definitions,
                      std::vector<std::pair<long, long>>& plans) {
  // A definition in two sets comes as two rows and becomes two items, each with its own container
  // and sequence. The stored container starts equal to the current one, so a later move still
  // knows which OBORG row to change.
  if (row.type == kDefinitionType) {
    auto* item = new DefinitionItem;
    item->m_nObjectId = row.id;
    item->m_strName = row.name;
    item->m_nContainerId = row.container;
    item->m_nSequence = row.sequence;
    item->m_nStoredContainerId = row.container;
    definitions.Add(item);
  } else if (row.type == kSetType) {
    auto* item = new ContainerItem;
    item->m_nObjectId = row.id;
    item->m_strName = row.name;
    item->m_nFlags = row.enabled >= 1 ? ContainerItem::Enabled : 0;
    // A plan in no container is dropped, which also keeps -1 out of the pairs; AttachBuildPlans
    // can therefore never match a pseudo container.
    containers.Add(item);
  } else if (row.type == kBuildPlanType && row.container >= 0) {
    plans.emplace_back(row.id, row.container);
  }
}

// Each set takes the plan met last in the query's order.
void AttachBuildPlans(ContainerList& containers, const std::vector<std::pair<long, long>>& plans) {
  for (int i = containers.GetSize() - 1; i >= 0; --i) {
    ContainerItem* set = containers[i];
    // Searching from the end finds the last plan first: with (40, 7) and (41, 7) in the list, set
    // 7 gets plan 41.
    for (auto plan = plans.rbegin(); plan != plans.rend(); ++plan) {
      if (plan->second != set->m_nObjectId) continue;
      set->m_nBuildPlanId = plan->first;
      set->m_nFlags |= ContainerItem::HasBuildPlan;
      break;
    }
  }
}

BOOL ReadContainerRows(DulStatement* statement, ContainerList& containers, DefinitionList& definitions) {
  std::vector<std::pair<long, long>> plans;
  DataEngineReturnStatus status;
  while (DulSucceeded(status = statement->Fetch(0))) {
    ContainerRow row;
    if (!ReadContainerRow(statement, row)) return FALSE;
    TakeContainerRow(row, containers, definitions, plans);
  }
  // Any end other than NoDataFound means the list is cut short, so it counts as a failed load.
  if (status != NoDataFound) {
    ShowStatementError(statement->StatementError());
    return FALSE;
  }
  // Waits until all rows are read: they come in name order, so a plan may arrive before the set it
  // belongs to.
  AttachBuildPlans(containers, plans);
  return TRUE;
}

}  // namespace

// Both lists are emptied first, and with owning lists that deletes their items, so pointers taken
// from an earlier load, such as those FillFromContainer hands out, must no longer be used.
BOOL LoadContainers(DulConnection* connection, ContainerList& containers, DefinitionList& definitions,
                    BOOL withPseudoContainers) {
  containers.Clear();
  definitions.Clear();
  if (withPseudoContainers) AddPseudoContainers(containers);
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  // Read before any window shows the lists: each fetch waits for its rows
  // rather than handling the window system's events while the driver works.
  statement->SetAsynchronousAttribute(0);
  BOOL loaded = DulSucceeded(ExecuteSql(statement, kContainerQuery));
  if (!loaded) ShowStatementError(statement->StatementError());
  if (loaded) loaded = ReadContainerRows(statement, containers, definitions);
  statement->CloseCursor();
  // There is no return between the two attribute calls, so the statement gets its asynchronous
  // setting back whether or not the load succeeded.
  statement->SetAsynchronousAttribute(1);
  connection->FreeStatement(statement);
  if (loaded) return TRUE;
  // A failure part way through leaves some rows in the lists; they are thrown away so that no
  // caller takes a partial list for the whole.
  containers.Clear();
  definitions.Clear();
  if (withPseudoContainers) AddPseudoContainers(containers);
  return FALSE;
}

void InsertDefinition(DefinitionList& list, DefinitionItem* item, BOOL sorted) {
  if (sorted) {
    for (int i = 0; i < list.GetSize(); ++i) {
      // Strictly greater, so items of equal sequence keep the order they came in: into 1, 3, 3 a
      // new 2 goes at index 1 and a new 3 goes at the end. The list must already be in sequence
      // order.
      if (list[i]->m_nSequence > item->m_nSequence) {
        list.InsertAt(i, item);
        return;
      }
    }
  }
  list.Add(item);
}

// The output shares its items with the source, so it must be a list that does not own them, and a
// different list from the source, since it is cleared first.
void FillFromContainer(const DefinitionList& all, long containerId, DefinitionList& out, BOOL sorted) {
  out.Clear();
  std::unordered_set<long> held;  // a definition in several sets is listed once
  for (int i = 0; i < all.GetSize(); ++i) {
    DefinitionItem* item = all[i];
    // The pseudo container for definitions in no set needs no case of its own: its id is -1, the
    // same value such an item carries as its container.
    if (containerId != kAllDefinitions && item->m_nContainerId != containerId) continue;
    // The first membership met is the one listed, so under kAllDefinitions a sorted list places a
    // definition by that membership's sequence.
    if (held.insert(item->m_nObjectId).second) InsertDefinition(out, item, sorted);
  }
}

// An item in container 12 ends with stored container 12 and current container -1, and
// MembershipStatement then deletes the row for 12. The stored value must be taken before the
// current one is overwritten, so the item should still be in a container when this is called.
long RemoveFromContainer(DefinitionItem& item) {
  if (item.m_nStoredContainerId != kNoStoredContainer) item.m_nStoredContainerId = item.m_nContainerId;
  item.m_bModified = TRUE;
  item.m_nContainerId = -1;
  item.m_nSequence = -1;
  // With this flag still set, MembershipStatement would not choose the delete.
  item.m_bAdded = FALSE;
  return -1;
}

// The items stay in the list, marked as modified; their rows go only when SaveMembership runs.
void RemoveAllFromContainer(DefinitionList& list, long containerId) {
  for (int i = list.GetSize() - 1; i >= 0; --i)
    if (list[i]->m_nContainerId == containerId) RemoveFromContainer(*list[i]);
}

// The target must own its items, since the copies are new and nothing else deletes them. It is
// cleared first, so it cannot be the source list itself. Modified and added marks are copied too.
void CopyDefinitionList(const DefinitionList& from, DefinitionList& to) {
  to.Clear();
  for (int i = 0; i < from.GetSize(); ++i) to.Add(new DefinitionItem(*from[i]));
}
