/*
 * Copies a build plan step field by field and composes its one-line text from string resources,
 * choosing the argument form by which of the step's fields are filled.
 */
#include "CBuildPlanStep.h"

namespace {

// Indexed by CBuildPlanStep::Kind, so the order must follow the enum: ClearData, 5, takes 16915.
constexpr UINT kKindNames[] = {16922, 16921, 16923, 16919, 16920, 16915};
constexpr UINT kContinueOnError = 16924;

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString ClearKindName(long kind) { return Text(kind == 2 ? 16916 : kind == 3 ? 16917 : 16918); }

}  // namespace

std::unique_ptr<CBuildPlanStep> CBuildPlanStep::Clone() const {
  auto copy = std::make_unique<CBuildPlanStep>();
  copy->m_nStepType = m_nStepType;
  copy->m_strApp = m_strApp;
  copy->m_strDb = m_strDb;
  copy->m_bContinueOnError = m_bContinueOnError;
  copy->m_nObjType = m_nObjType;
  copy->m_strObjRef = m_strObjRef;
  copy->m_strRule = m_strRule;
  return copy;
}

CString StepText(const CBuildPlanStep& step) {
  // Keeps a step type outside 0 to 5 from indexing past the table; such a step gets an empty name.
  const bool known = step.m_nStepType >= 0 && step.m_nStepType <= CBuildPlanStep::ClearData;
  const CString name = known ? Text(kKindNames[step.m_nStepType]) : CString();
  const CString head = step.m_strApp + "." + step.m_strDb + " " + name;
  CString text;
  // The object is tested first, so a clear that carries one shows it instead of its kind.
  if (!step.m_strObjRef.IsEmpty()) text = head + "(" + step.m_strObjRef + ", " + step.m_strRule + ")";
  else if (!step.m_strRule.IsEmpty()) text = head + "(" + step.m_strRule + ")";
  else if (step.m_nStepType == CBuildPlanStep::ClearData) text = head + "(" + ClearKindName(step.m_nObjType) + ")";
  else text = head + "()";
  if (step.m_bContinueOnError) text += Text(kContinueOnError);
  return text;
}
