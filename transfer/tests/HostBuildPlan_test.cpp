// Essbase build plans on the host stand-in: saved with their set, logins
// enciphered, steps in stored order, removed when empty, a failed save
// keeping the stored plan, and rows that are not the set's plan.
#include "CEssbaseBuildPlan.h"
#include "HostCatalog.h"

namespace {

class HostBuildPlan : public HostCatalog {
protected:
  // A stored set for the plans to hang on.
  long NewSet() {
    CCatalogObject set;
    set.m_nType = CCatalogObject::DistributionSet;
    set.m_strName = "Plan holder";
    set.m_strScheduleEntry = CCatalogObject::kNoEntry;
    // Gives -1 when the save fails, so callers can assert an id above 0.
    return SaveObject(set) ? set.m_nObjectId : -1;
  }
  // The set's plan as the set dialog reads it.
  std::unique_ptr<CEssbaseBuildPlan> Reload(long setId, bool expectLoaded = true) {
    // The plan is looked up through the set's id in m_nEventId. A set without a plan still loads
    // with TRUE; only the New flag left standing tells that nothing was found.
    auto plan = std::make_unique<CEssbaseBuildPlan>();
    plan->m_nEventId = setId;
    EXPECT_EQ(plan->LoadBuildPlan(m_connection), expectLoaded ? TRUE : FALSE);
    return plan;
  }
  // Joins application and database per step, so application A with database 1 reads "A1;" and the
  // order can be compared as one text.
  static std::string Steps(const CEssbaseBuildPlan& plan) {
    std::string steps;
    for (const auto& step : plan.m_steps) steps += std::string(step->m_strApp) + std::string(step->m_strDb) + ";";
    return steps;
  }
  // SET_ID holds the id of the plan here, not that of the distribution set. Each row comes back as
  // one text with its columns parted by bars.
  static std::vector<std::string> StoredSteps(long planId) {
    return HostRows("SELECT LOAD_SEQ, LOAD_OLAP_APP, DESCRIPTION FROM KESTROVA.ELRDEF WHERE SET_ID = " +
                    std::to_string(planId) + " ORDER BY LOAD_SEQ");
  }
};

TEST_F(HostBuildPlan, APlanIsSavedWithItsSetAndReadBackWhole) {
  Connect();
  const long setId = NewSet();
  ASSERT_GT(setId, 0) << Log();
  auto none = Reload(setId);
  EXPECT_TRUE(none->m_nFlags & CCatalogObject::New);
  // A new plan without steps saves successfully but leaves no event behind.
  EXPECT_TRUE(none->SaveBuildPlan(m_connection));  // nothing to write
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.EVENTS"), std::vector<std::string>{"0"});

  CEssbaseBuildPlan plan("olap1", "olapuser", "OLAPPW1", TRUE, "HOSTUSER", "HOSTPW2");
  plan.m_nEventId = setId;
  plan.m_bAsync = TRUE;
  // The three steps are added as It's, B, It's, yet stored as It's, It's, B: AddStep puts a step
  // next to those of the same application.
  plan.AddStep(5, "It's", "Db", TRUE, 3, "", "");
  // The quote and the SQL behind it must arrive in the description as plain text, which the stored
  // third step below confirms.
  plan.AddStep(0, "B", "Db", FALSE, -1, "a'); DROP TABLE T --", "RULE");
  plan.AddStep(2, "It's", "Db2", FALSE, -1, "", "CALC");
  ASSERT_TRUE(plan.SaveBuildPlan(m_connection)) << Log();
  const std::string id = std::to_string(plan.m_nObjectId);
  // The plan was given no name, so the save makes one from the new id.
  EXPECT_EQ(plan.m_strName, CString(("Essbase Build Plan " + id).c_str()));
  EXPECT_EQ(HostRows("SELECT EVENTID, OBJECTID, ASYNC FROM KESTROVA.EVENTS"),
            std::vector<std::string>{std::to_string(setId) + "|" + id + "|1"});
  // The plan is filed under its set, with -1 as its sequence.
  EXPECT_EQ(HostRows("SELECT CONTAINER_ID, SEQUENCE FROM KESTROVA.OBORG WHERE OBJECTID = " + id),
            std::vector<std::string>{std::to_string(setId) + "|-1"});
  EXPECT_EQ(StoredSteps(plan.m_nObjectId),
            (std::vector<std::string>{"1|It's|It's.Db Clear Data(Upper-Level Blocks) Continue on Error",
                                      "2|It's|It's.Db2 Calc Script(CALC)",
                                      "3|B|B.Db SQL Data Load(a'); DROP TABLE T --, RULE)"}));
  // Only enciphered passwords are stored.
  const std::vector<std::string> passwords =
      HostRows("SELECT \"VALUE\" FROM KESTROVA.OBATR WHERE KEYWORD LIKE '%PWD' AND OBJECTID = " + id);
  // One password for the OLAP server and one for the host login. The count also keeps the loop
  // below from passing on an empty list.
  ASSERT_EQ(passwords.size(), 2u);
  // Both clear passwords, OLAPPW1 and HOSTPW2, contain PW, so finding these letters would show
  // that one was stored as typed.
  for (const std::string& stored : passwords) EXPECT_EQ(stored.find("PW"), std::string::npos) << stored;

  auto read = Reload(setId);
  EXPECT_EQ(read->m_nObjectId, plan.m_nObjectId);
  // The passwords come back in clear, so loading deciphers what the save enciphered.
  EXPECT_EQ(read->m_strOlapServer + "|" + read->m_strOlapUid + "|" + read->m_strOlapPwd + "|" + read->m_str400Uid +
                "|" + read->m_str400Pwd,
            "olap1|olapuser|OLAPPW1|HOSTUSER|HOSTPW2");
  EXPECT_TRUE(read->m_bExclusive);
  // The loaded settings are in the plan's own fields and none is left over in the attribute map.
  EXPECT_EQ(read->m_mapAttributes.GetCount(), 0);
  EXPECT_EQ(Steps(*read), "It'sDb;It'sDb2;BDb;");
  EXPECT_EQ(read->m_steps[0]->m_nObjType, 3);
  EXPECT_TRUE(read->m_steps[0]->m_bContinueOnError);
  // The last argument of AddStep lands in m_strRule for a calc script as well as for a data load.
  EXPECT_EQ(read->m_steps[1]->m_strRule, "CALC");
  // A plan just read counts as unchanged.
  EXPECT_EQ(read->m_nFlags & CCatalogObject::kChangeBits, 0);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(HostBuildPlan, LoadingKeepsTheStoredOrderOfAMovedPlan) {
  Connect();
  const long setId = NewSet();
  CEssbaseBuildPlan plan;
  plan.m_nEventId = setId;
  plan.AddStep(0, "A", "1", FALSE, -1, "", "");
  plan.AddStep(0, "B", "2", FALSE, -1, "", "");
  plan.AddStep(0, "A", "3", FALSE, -1, "", "");
  // Adding A1, B2, A3 groups them as A1, A3, B2. Moving index 1 to index 2 gives A1, B2, A3, an
  // order that AddStep alone would not produce.
  ASSERT_TRUE(plan.MoveStep(1, 2));  // A, B, A
  ASSERT_EQ(Steps(plan), "A1;B2;A3;");
  ASSERT_TRUE(plan.SaveBuildPlan(m_connection)) << Log();
  // If loading grouped the steps by application again, this would read A1;A3;B2;.
  EXPECT_EQ(Steps(*Reload(setId)), "A1;B2;A3;");
}

TEST_F(HostBuildPlan, AFailedSaveKeepsTheStoredPlanAndAnEmptyPlanIsRemoved) {
  Connect();
  const long setId = NewSet();
  CEssbaseBuildPlan plan;
  plan.m_nEventId = setId;
  plan.AddStep(2, "App", "Db", FALSE, -1, "", "CALC");
  ASSERT_TRUE(plan.SaveBuildPlan(m_connection)) << Log();
  // Kept as the yardstick for the rows after the failed save.
  const std::vector<std::string> stored = StoredSteps(plan.m_nObjectId);

  auto edited = Reload(setId);
  edited->ClearSteps();
  // A step the host accepts stands before the one it refuses, so a save that was not undone as a
  // whole could leave this one behind.
  edited->AddStep(2, "Other", "Db", FALSE, -1, "", "CALC2");
  // The host's column takes no application name this long: the step fails.
  edited->AddStep(2, CString(std::string(40, 'L').c_str()), "Db", FALSE, -1, "", "CALC3");
  // Marks the plan as edited; the failed save must leave this bit set so that the change still
  // counts as unsaved.
  edited->m_nFlags |= CCatalogObject::InstanceChanged;
  EXPECT_TRUE(edited->PrepareSave(m_connection));
  EXPECT_FALSE(edited->SaveBuildPlan(m_connection));
  EXPECT_EQ(StoredSteps(plan.m_nObjectId), stored);
  // A fresh read gives the old step too, while the edited object keeps its own new steps.
  EXPECT_EQ(Steps(*Reload(setId)), "AppDb;");
  EXPECT_EQ(edited->m_nFlags & CCatalogObject::InstanceChanged, CCatalogObject::InstanceChanged);

  // The same object is used again after its failed save. Saving it without steps removes the
  // stored plan and turns the object back into a new one.
  edited->ClearSteps();
  EXPECT_TRUE(edited->PrepareSave(m_connection));
  EXPECT_TRUE(edited->SaveBuildPlan(m_connection)) << Log();
  EXPECT_TRUE(edited->m_nFlags & CCatalogObject::New);
  // RowsOf looks in the object, attribute, organisation and schedule tables but not in the step
  // table, so the steps are checked separately.
  EXPECT_EQ(RowsOf(plan.m_nObjectId), std::vector<std::string>{});
  EXPECT_EQ(StoredSteps(plan.m_nObjectId), std::vector<std::string>{});
  EXPECT_TRUE(Reload(setId)->m_nFlags & CCatalogObject::New);
}

// The hyphen in PASS-WORD breaks the rule of letters and digits. The save has to fail with one
// message and leave neither an event nor an object.
TEST_F(HostBuildPlan, APasswordTheHostCipherRefusesStoresNothing) {
  Connect();
  const long setId = NewSet();
  CEssbaseBuildPlan plan("olap1", "user", "PASS-WORD");
  plan.m_nEventId = setId;
  plan.AddStep(2, "App", "Db", FALSE, -1, "", "CALC");
  EXPECT_FALSE(plan.SaveBuildPlan(m_connection));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"The value specified for the password is invalid.\r\nPasswords must "
                                                 "start with an alphabetic character (A-Z) followed by alphabetic "
                                                 "characters A-Z and numbers 0-9."});
  // Still new, so a later save would insert it and not update a row that does not exist.
  EXPECT_TRUE(plan.m_nFlags & CCatalogObject::New);
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.EVENTS WHERE EVENTID = " + std::to_string(setId)),
            std::vector<std::string>{"0"});
  // Type 6 is a build plan, and new ids follow the highest one, so a plan stored by this save
  // would have an id above that of the set.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST WHERE TYPE = 6 AND OBJECTID > " + std::to_string(setId)),
            std::vector<std::string>{"0"});
}

TEST_F(HostBuildPlan, RowsThatAreNotTheSetsPlanAreNotLoadedAsIt) {
  Connect();
  const long setId = NewSet();
  const std::string set = std::to_string(setId);
  CCatalogObject definition;
  definition.m_strName = "A definition";
  ASSERT_TRUE(SaveObject(definition));
  const std::string other = std::to_string(definition.m_nObjectId);
  // Two events of the set that name something other than a plan: the set itself and a plain
  // definition.
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.EVENTS VALUES (" + set + ", " + set + ", 0)"));
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.EVENTS VALUES (" + set + ", " + other + ", 0)"));
  // The load succeeds and passes over both rows, leaving the plan new.
  EXPECT_TRUE(Reload(setId)->m_nFlags & CCatalogObject::New);

  // A plan whose stored values are not what it wrote: a password enciphered
  // with another key, an exclusive flag in lower case.
  CEssbaseBuildPlan plan("olap1", "user", "GOODPW1", TRUE);
  plan.m_nEventId = setId;
  plan.AddStep(2, "App", "Db", FALSE, -1, "", "CALC");
  ASSERT_TRUE(plan.SaveBuildPlan(m_connection)) << Log();
  const std::string id = std::to_string(plan.m_nObjectId);
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.OBATR SET \"VALUE\" = 'ZZZZ' WHERE KEYWORD = 'LOAD_OLAP_PWD' AND OBJECTID = " +
                        id));
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.OBATR SET \"VALUE\" = 'yes' WHERE KEYWORD = 'LOAD_OLAP_EXCLUSIVE' AND OBJECTID = " +
                        id));
  // Damaged values do not fail the load: the password is left empty with a message, and the
  // exclusive flag simply reads as off.
  auto read = Reload(setId);
  EXPECT_EQ(read->m_nObjectId, plan.m_nObjectId);
  EXPECT_EQ(read->m_strOlapPwd, "");
  EXPECT_FALSE(read->m_bExclusive);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{QString("The stored password LOAD_OLAP_PWD of build plan %1 could "
                                                         "not be deciphered and is left empty.").arg(id.c_str())});
  // Removing the set takes its plan, and nothing the other rows name.
  EXPECT_TRUE(CCatalogObject::RemoveObject(setId, m_connection));
  EXPECT_EQ(RowsOf(plan.m_nObjectId), std::vector<std::string>{});
  // The definition is named in an event of the removed set, yet keeps its five rows, because only
  // the plan goes with the set.
  EXPECT_EQ(RowsOf(definition.m_nObjectId).size(), 5u);
}

}  // namespace
