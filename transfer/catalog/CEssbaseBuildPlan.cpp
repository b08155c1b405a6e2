/*
 * Holds the in-memory side of a build plan: its logins, its options and its ordered list of steps.
 * The plan owns the steps through unique pointers, so copying a plan clones them while moving one
 * only hands its pointer on. Positions in the list are zero-based.
 */
#include "CEssbaseBuildPlan.h"

CEssbaseBuildPlan::CEssbaseBuildPlan(const CString& server, const CString& uid, const CString& pwd, BOOL exclusive,
                                     const CString& uid400, const CString& pwd400)
    : m_strOlapServer(server), m_strOlapUid(uid), m_strOlapPwd(pwd), m_str400Uid(uid400), m_str400Pwd(pwd400),
      m_bExclusive(exclusive) {
  m_nType = BuildPlan;
  m_strName = "Essbase Build Plan";
  m_nFlags |= InstanceChanged;
}

// The object id, event id and name are not taken over, so the plan keeps its own place in the
// catalog. The other plan must be a different object, since clearing the steps would empty its
// list as well.
void CEssbaseBuildPlan::Assign(const CEssbaseBuildPlan& other) {
  m_strOlapServer = other.m_strOlapServer;
  m_strOlapUid = other.m_strOlapUid;
  m_strOlapPwd = other.m_strOlapPwd;
  m_str400Uid = other.m_str400Uid;
  m_str400Pwd = other.m_str400Pwd;
  m_bExclusive = other.m_bExclusive;
  m_bAsync = other.m_bAsync;
  m_bLoaded = other.m_bLoaded;
  m_steps.clear();
  for (const auto& step : other.m_steps) m_steps.push_back(step->Clone());
  m_nFlags |= InstanceChanged;
}

int CEssbaseBuildPlan::AddStep(int kind, const CString& app, const CString& db, BOOL continueOnError, long option,
                               const CString& object1, const CString& object2) {
  auto step = std::make_unique<CBuildPlanStep>();
  step->m_nStepType = kind;
  step->m_strApp = app;
  step->m_strDb = db;
  step->m_bContinueOnError = continueOnError ? 1 : 0;
  step->m_nObjType = option;
  step->m_strObjRef = object1;
  step->m_strRule = object2;
  // The first loop finds the application's first step, the second passes the end of that run. With
  // applications A, A, B, a new A lands at 2; a new C runs to the end and lands at 3.
  size_t position = 0;
  while (position < m_steps.size() && m_steps[position]->m_strApp != app) ++position;
  while (position < m_steps.size() && m_steps[position]->m_strApp == app) ++position;
  m_steps.insert(m_steps.begin() + static_cast<long>(position), std::move(step));
  return static_cast<int>(position);
}

BOOL CEssbaseBuildPlan::MoveStep(int from, int to) {
  const int count = static_cast<int>(m_steps.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return FALSE;
  auto step = std::move(m_steps[static_cast<size_t>(from)]);
  m_steps.erase(m_steps.begin() + from);
  // The target counts positions after the removal, so the step ends up exactly at `to`: moving 0
  // to 2 in A, B, C, D gives B, C, A, D. The last position is valid too, as it is then the end of
  // the shortened list.
  m_steps.insert(m_steps.begin() + to, std::move(step));
  return TRUE;
}

void CEssbaseBuildPlan::RemoveStep(int position) {
  // A position outside the list is ignored; erasing a step also destroys it.
  if (position >= 0 && position < static_cast<int>(m_steps.size())) m_steps.erase(m_steps.begin() + position);
}
