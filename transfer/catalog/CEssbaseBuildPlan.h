#pragma once
// An Essbase build plan: a catalog object attached to its distribution set
// through EVENTS and OBORG, its logins in OBATR (passwords enciphered) and
// its operations in run order in ELRDEF.
#include "CBuildPlanStep.h"
#include "CCatalogObject.h"

#include <memory>
#include <vector>

using CBuildPlanStepArray = std::vector<std::unique_ptr<CBuildPlanStep>>;

class CEssbaseBuildPlan : public CCatalogObject {
public:
  CEssbaseBuildPlan(const CString& server = "", const CString& uid = "", const CString& pwd = "",
                    BOOL exclusive = FALSE, const CString& uid400 = "", const CString& pwd400 = "");

  // Finds and loads the plan of the set m_nEventId; the plan stays new when
  // the set has none. FALSE when a stored row could not be read whole.
  BOOL LoadBuildPlan(DulConnection* connection);
  // Kept for the set dialog's order of calls: the stored rows of a changed
  // plan are replaced inside SaveBuildPlan's transaction, so that a failed
  // save keeps them.
  BOOL PrepareSave(DulConnection* connection);
  // Saves the plan with its event rows in one transaction, or removes a
  // stored plan that has no operations left (it is new again).
  BOOL SaveBuildPlan(DulConnection* connection);

  void Assign(const CEssbaseBuildPlan& other);
  // Puts the step after the first run of steps of its application, else
  // last; answers its position.
  int AddStep(int kind, const CString& app, const CString& db, BOOL continueOnError, long option,
              const CString& object1, const CString& object2);
  BOOL MoveStep(int from, int to);
  void RemoveStep(int position);
  void ClearSteps() { m_steps.clear(); }
  void GetStepText(const CBuildPlanStep& step, CString& text) const { text = StepText(step); }

  // The statement texts of the plan's event set as the plan stands, each
  // list's deletes first: its EVENTS and OBORG rows under the set, its logins
  // (FALSE, with the message, for a password the host's cipher does not take;
  // `hidden` gets each password in both forms) and its operations in order.
  std::vector<CString> EventTexts() const;
  BOOL LoginTexts(std::vector<CString>& texts, std::vector<CString>& hidden) const;
  std::vector<CString> StepTexts() const;

  CString m_strOlapServer;
  CString m_strOlapUid;
  CString m_strOlapPwd;
  CString m_str400Uid;
  CString m_str400Pwd;
  BOOL m_bAsync = FALSE;
  BOOL m_bExclusive = FALSE;
  BOOL m_bLoaded = FALSE;
  long m_nEventId = 0;
  CBuildPlanStepArray m_steps;

private:
  static constexpr int kChanged = InstanceChanged | AttributesChanged | JobChanged;

  void TakeLogins();
  BOOL LoadSteps(DulStatement* statement);
  BOOL RemoveStoredPlan(DulConnection* connection);
  BOOL SaveEventSet();
  BOOL SaveLogins();
  BOOL SaveSteps();
};
