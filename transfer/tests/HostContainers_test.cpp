// Sets and memberships on the host stand-in: the load with its build plans
// and pseudo containers, the list operations, and membership writes read
// back by another connection, all or nothing.
#include "HostContainers.h"

#include <DulStatement.h>

namespace {

// Checks the list operations in memory first, then loading and saving sets and memberships over a
// connection. LoadContainers fills one list of sets and one of definition items, an item for each
// membership; a test changes items in place, marks them modified and hands the whole list to
// SaveMembership. In an item the container id says where the definition is to be, the stored
// container id where its row on the host still is, and a save has to bring the two together. The
// text forms keep list order, so the expectations check order as well as content.
std::string Names(const ContainerList& list) {
  std::string text;
  for (int i = 0; i < list.GetSize(); ++i)
    text += std::string(list[i]->m_strName) + "=" + std::to_string(list[i]->m_nObjectId) + "/" +
            std::to_string(list[i]->m_nBuildPlanId) + "/" + std::to_string(list[i]->m_nFlags) + " ";
  return text;
}

// The stored container starts equal to the container, as in an item just loaded, so only what a
// test changes afterwards can differ from the host.
DefinitionItem* Item(long id, long container, short sequence) {
  auto* item = new DefinitionItem;
  item->m_nObjectId = id;
  item->m_nContainerId = container;
  item->m_nSequence = sequence;
  item->m_nStoredContainerId = container;
  return item;
}

TEST(DefinitionLists, SortedInsertGoesBeforeTheFirstGreaterSequence) {
  const struct {
    std::vector<short> existing;
    short added;
    const char* expected;
  } cases[] = {
      {{1, 3}, 2, "1:0:1 9:0:2 2:0:3 "},
      {{1, 3}, 3, "1:0:1 2:0:3 9:0:3 "},
      {{1, 3}, 0, "9:0:0 1:0:1 2:0:3 "},
      {{}, 5, "9:0:5 "},
  };
  // Existing items are numbered from 1 and the new one is 9, so its place shows by id. Adding 3 to
  // {1, 3} gives 1, 2, 9: an equal sequence is passed over, and the new item goes behind it.
  for (const auto& c : cases) {
    DefinitionList list(true);
    long id = 1;
    for (short sequence : c.existing) list.Add(Item(id++, 0, sequence));
    InsertDefinition(list, Item(9, 0, c.added), TRUE);
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i)
      text += std::to_string(list[i]->m_nObjectId) + ":0:" + std::to_string(list[i]->m_nSequence) + " ";
    EXPECT_EQ(text, c.expected) << c.added;
  }
}

TEST(DefinitionLists, RemovingRemembersTheContainerUnlessThereIsNoneToRestore) {
  DefinitionList list(true);
  list.Add(Item(1, 10, 0));
  list.Add(Item(2, 10, 1));
  list.Add(Item(3, 20, 0));
  // Item 2 poses as one added with no container to go back to. The removal must keep this marker
  // and not write 10 over it, while item 1 keeps its 10.
  list[1]->m_nStoredContainerId = kNoStoredContainer;
  list[1]->m_bAdded = TRUE;
  RemoveAllFromContainer(list, 10);
  EXPECT_EQ(list[0]->m_nStoredContainerId, 10);
  EXPECT_EQ(list[1]->m_nStoredContainerId, kNoStoredContainer);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(list[i]->m_bModified);
    EXPECT_FALSE(list[i]->m_bAdded);
    EXPECT_EQ(list[i]->m_nContainerId, -1);
    EXPECT_EQ(list[i]->m_nSequence, -1);
  }
  // Item 3 is in container 20, so the removal leaves it alone.
  EXPECT_FALSE(list[2]->m_bModified);
  DefinitionList copy(true);
  // The copy holds new items, not the same pointers, and the stored container has to come across
  // with the other fields.
  CopyDefinitionList(list, copy);
  ASSERT_EQ(copy.GetSize(), 3);
  EXPECT_NE(copy[0], list[0]);
  EXPECT_EQ(copy[0]->m_nStoredContainerId, 10);
}

TEST_F(HostContainers, SetsPlansAndEveryMembershipLoadInNameOrder) {
  Connect();
  ContainerList sets(true);
  DefinitionList definitions(true);
  ASSERT_TRUE(LoadContainers(m_connection, sets, definitions, TRUE)) << Log();
  // Plan B is met after Plan A; Plan C is in no set; NULL and 0 are disabled.
  EXPECT_EQ(Names(sets), "All Definitions=-2/-1/0 Not Contained=-1/-1/0 Daily=12/41/3 O'Brien's=21/-1/0 "
                         "Weekly=20/-1/0 ");
  // Each entry is id:container:sequence. Alpha (30) is in two sets and so has two items; 33 and 32
  // are in none and carry -1 for both values.
  EXPECT_EQ(Text(definitions), "30:12:1 30:20:0 31:12:0 33:-1:-1 32:-1:-1 ");
  EXPECT_EQ(definitions[0]->m_nStoredContainerId, 12);
  EXPECT_FALSE(definitions[0]->m_bModified);

  // All Definitions shows each definition once, so Alpha appears only with its first item, the one
  // in 12. For set 12 the sorted view puts sequence 0 before 1, where the unsorted view keeps the
  // load order.
  const struct {
    long container;
    BOOL sorted;
    const char* expected;
  } views[] = {
      {kAllDefinitions, FALSE, "30:12:1 31:12:0 33:-1:-1 32:-1:-1 "},
      {kNotContained, FALSE, "33:-1:-1 32:-1:-1 "},
      {12, TRUE, "31:12:0 30:12:1 "},
      {12, FALSE, "30:12:1 31:12:0 "},
      {21, TRUE, ""},
  };
  for (const auto& view : views) {
    DefinitionList shown(false);
    FillFromContainer(definitions, view.container, shown, view.sorted);
    EXPECT_EQ(Text(shown), view.expected) << view.container;
  }
  ASSERT_TRUE(LoadContainers(m_connection, sets, definitions, FALSE));
  // FALSE leaves out the two pseudo containers. Daily coming first also shows that the lists were
  // emptied before being filled again.
  EXPECT_EQ(sets[0]->m_strName, CString("Daily"));
}

TEST_F(HostContainers, StoredValuesThatDoNotFitFailTheLoadNamingThem) {
  // 99999 is beyond the 32767 a short can hold. The two sets named alike are there for the second
  // load, which must keep them apart by id.
  ASSERT_TRUE(RunAllOnHost({"UPDATE KESTROVA.OBORG SET SEQUENCE = 99999 WHERE OBJECTID = 31",
                            "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (13, 2, 'Daily (12)')",
                            "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (14, 2, 'Daily (12)')"}));
  Connect();
  ContainerList sets(true);
  DefinitionList definitions(true);
  EXPECT_FALSE(LoadContainers(m_connection, sets, definitions, TRUE));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"The stored number in OBORG (OBJECTID = 31), column 5, is outside the "
                                                 "range of its field and was not loaded:\n99999"});
  // The failed load leaves only the pseudo containers and no definitions, not the rows read before
  // the bad one.
  EXPECT_EQ(Names(sets), "All Definitions=-2/-1/0 Not Contained=-1/-1/0 ");
  EXPECT_EQ(definitions.GetSize(), 0);

  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.OBORG SET SEQUENCE = NULL WHERE OBJECTID = 31"));
  ASSERT_TRUE(LoadContainers(m_connection, sets, definitions, FALSE));
  EXPECT_EQ(Names(sets), "Daily=12/41/3 Daily (12)=13/-1/0 Daily (12)=14/-1/0 O'Brien's=21/-1/0 Weekly=20/-1/0 ");
  // A NULL sequence is no error: it loads as -1.
  EXPECT_EQ(Find(definitions, 31, 12)->m_nSequence, -1);
}

TEST_F(HostContainers, MembershipsMovedAddedRemovedAndSavedTwiceReachTheHost) {
  Connect();
  ContainerList sets(true);
  DefinitionList definitions(true);
  ASSERT_TRUE(LoadContainers(m_connection, sets, definitions, TRUE));
  // The stored container stays 20 while the container becomes 21, which is how the save can find
  // the old row and change it. Fields set directly need the modified flag set by hand;
  // RemoveFromContainer sees to that itself.
  DefinitionItem* moved = Find(definitions, 30, 20);  // Alpha from Weekly to O'Brien's
  moved->m_nContainerId = 21;
  moved->m_nSequence = 4;
  moved->m_bModified = TRUE;
  RemoveFromContainer(*Find(definitions, 31, 12));  // beta out of Daily
  // Gamma's item has no container, yet the host has a row for it with a NULL container. That row
  // stays, and the new membership is a row of its own beside it.
  DefinitionItem* added = Find(definitions, 32, -1);  // Gamma into Daily
  added->m_nContainerId = 12;
  added->m_nSequence = 2;
  added->m_bModified = added->m_bAdded = TRUE;
  ASSERT_TRUE(SaveMembership(definitions, m_connection)) << Log();
  const std::vector<std::string> saved = {"12|30|1|N", "21|30|4|N", "NULL|32|NULL|Y", "12|32|2|N"};
  EXPECT_EQ(Memberships(), saved);
  // The save moves the stored container up to the new one; without that the next save would not
  // know that the row exists.
  EXPECT_EQ(added->m_nStoredContainerId, 12);
  EXPECT_EQ(AccessMode(), 1);

  added->m_nSequence = 7;  // the second save finds Gamma's row and updates it
  ASSERT_TRUE(SaveMembership(definitions, m_connection)) << Log();
  EXPECT_EQ(Memberships(), (std::vector<std::string>{"12|30|1|N", "21|30|4|N", "NULL|32|NULL|Y", "12|32|7|N"}));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostContainers, ARefusedStatementLeavesEveryMembershipAsItWas) {
  Connect();
  ContainerList sets(true);
  DefinitionList definitions(true);
  ASSERT_TRUE(LoadContainers(m_connection, sets, definitions, TRUE));
  const std::vector<std::string> before = Memberships();
  // Delta's item comes after Alpha's in the list, so its insert has already been done when the
  // delete is refused, and has to be undone.
  DefinitionItem* added = Find(definitions, 33, -1);  // written first: the list is saved backwards
  added->m_nContainerId = 20;
  added->m_nSequence = 1;
  added->m_bModified = added->m_bAdded = TRUE;
  RemoveFromContainer(*Find(definitions, 30, 12));  // written last, and refused
  DulStatement* statement = nullptr;
  ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
  // The refusal holds for one DELETE on OBORG only, which is why the repeated save below succeeds
  // without any reset.
  ASSERT_TRUE(DulSucceeded(statement->ExecuteDirect("{call SP_REFUSE_NEXT_STATEMENT('OBORG', 'DELETE', -913)}", 0)));
  m_connection->FreeStatement(statement);

  EXPECT_FALSE(SaveMembership(definitions, m_connection));
  EXPECT_EQ(Memberships(), before);
  // The item must not claim a row that was undone: with 20 here, the repeated save would look for
  // a membership that is not there.
  EXPECT_EQ(added->m_nStoredContainerId, -1);
  ASSERT_EQ(TakeMessages().size(), 1u);
  // The access mode reads the same after a refused save as after a successful one.
  EXPECT_EQ(AccessMode(), 1);
  // Nothing was left half done: the same save goes through whole.
  ASSERT_TRUE(SaveMembership(definitions, m_connection)) << Log();
  EXPECT_EQ(Memberships(), (std::vector<std::string>{"20|30|0|N", "12|31|0|N", "NULL|32|NULL|Y", "20|33|1|N"}));
}

TEST_F(HostContainers, AUserWhoMayNotChangeTheTablesSavesNothing) {
  Connect("PLAIN", "SECRET2");
  ContainerList sets(true);
  DefinitionList definitions(true);
  ASSERT_TRUE(LoadContainers(m_connection, sets, definitions, TRUE)) << Log();
  const std::vector<std::string> before = Memberships();
  // This marks two items, Alpha and beta, but just one message is expected below: the save stops
  // at the first refusal.
  RemoveAllFromContainer(definitions, 12);
  EXPECT_FALSE(SaveMembership(definitions, m_connection));
  EXPECT_EQ(Memberships(), before);
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].toStdString(), "[Kestrova][KVODBC][Host]Not authorized to object OBORG in KESTROVA type *FILE.\r\r");
  EXPECT_EQ(AccessMode(), 1);
}

}  // namespace
