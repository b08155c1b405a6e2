// The operations of an Essbase build plan: their texts, and their order as
// steps are added, moved and removed.
#include "CEssbaseBuildPlan.h"
#include "TransferTestApp.h"

#include <gtest/gtest.h>

namespace {

// Fills plans through AddStep, then compares the text GetStepText makes of a step, or the order of
// the steps, which Apps flattens into one string of applications and databases. In the order test
// each change works on the order the last one left, so its statements cannot be rearranged.
class BuildPlanSteps : public ::testing::Test {
protected:
  void SetUp() override { TransferTestAppWithTexts(); }

  static std::string Apps(const CEssbaseBuildPlan& plan) {
    std::string apps;
    for (const auto& step : plan.m_steps) apps += std::string(step->m_strApp) + std::string(step->m_strDb);
    return apps;
  }
};

TEST_F(BuildPlanSteps, EachOperationIsNamedByItsKindAndObjects) {
  struct {
    int kind;
    // -1 stands for no option, which for kind 5 still names a choice, the non-input blocks. An
    // option on kind 1 leaves no trace in the text.
    long option;
    const char* object1;
    const char* object2;
    BOOL continueOnError;
    const char* text;
  } cases[] = {
      {0, -1, "SALES", "LOADRUL", FALSE, "App.Db SQL Data Load(SALES, LOADRUL)"},
      {1, 3, "data.txt", "", FALSE, "App.Db File Data Load(data.txt, )"},
      {2, -1, "", "CALCALL", TRUE, "App.Db Calc Script(CALCALL) Continue on Error"},
      {3, -1, "", "", FALSE, "App.Db SQL Dimension Build()"},
      {4, -1, "dims.txt", "DIMRUL", FALSE, "App.Db Data File Dimension Build(dims.txt, DIMRUL)"},
      {5, 2, "", "", FALSE, "App.Db Clear Data(All Data)"},
      {5, 3, "", "", TRUE, "App.Db Clear Data(Upper-Level Blocks) Continue on Error"},
      {5, -1, "", "", FALSE, "App.Db Clear Data(Non-Input Blocks)"},
      {9, -1, "", "", FALSE, "App.Db ()"},
  };
  for (const auto& c : cases) {
    CEssbaseBuildPlan plan;
    plan.AddStep(c.kind, "App", "Db", c.continueOnError, c.option, c.object1, c.object2);
    CString text;
    plan.GetStepText(*plan.m_steps[0], text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(BuildPlanSteps, AStepJoinsTheFirstRunOfItsApplication) {
  CEssbaseBuildPlan plan;
  EXPECT_EQ(plan.AddStep(0, "A", "1", FALSE, -1, "", ""), 0);
  EXPECT_EQ(plan.AddStep(0, "B", "2", FALSE, -1, "", ""), 1);
  // Goes in behind A1, the end of the first run of A, and pushes B2 back to place 2.
  EXPECT_EQ(plan.AddStep(0, "A", "3", FALSE, -1, "", ""), 1);
  EXPECT_EQ(Apps(plan), "A1A3B2");
  EXPECT_TRUE(plan.MoveStep(0, 2));
  EXPECT_EQ(Apps(plan), "A3B2A1");
  // The first run of A is the one at the start.
  EXPECT_EQ(plan.AddStep(0, "A", "4", FALSE, -1, "", ""), 1);
  EXPECT_EQ(Apps(plan), "A3A4B2A1");
  // Four steps have places 0 to 3, so 4 is refused.
  EXPECT_FALSE(plan.MoveStep(0, 4));
  EXPECT_FALSE(plan.MoveStep(-1, 0));
  plan.RemoveStep(2);
  EXPECT_EQ(Apps(plan), "A3A4A1");

  CEssbaseBuildPlan copy;
  // Cleared first, so that only Assign can have set it again.
  copy.m_nFlags &= ~CCatalogObject::InstanceChanged;
  copy.Assign(plan);
  // Emptying the source shows that the copy holds steps of its own.
  plan.ClearSteps();
  EXPECT_EQ(Apps(copy), "A3A4A1");
  EXPECT_TRUE(copy.m_nFlags & CCatalogObject::InstanceChanged);
}

}  // namespace
