#pragma once
// One operation of an Essbase build plan (a load, a dimension build, a calc
// script or a clear) and the text that names it.
#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <memory>

class CBuildPlanStep : public CObject {
public:
  enum Kind { SqlDataLoad = 0, FileDataLoad = 1, CalcScript = 2, SqlDimensionBuild = 3, FileDimensionBuild = 4,
              ClearData = 5 };

  // A copy of every field (objects do not copy themselves).
  std::unique_ptr<CBuildPlanStep> Clone() const;

  int m_nStepType = SqlDataLoad;
  CString m_strApp;  // at most 31 characters
  CString m_strDb;   // at most 31
  short m_bContinueOnError = 0;
  long m_nObjType = -1;  // the data file's object type, or the kind of a clear
  CString m_strObjRef;   // object 1, at most 256
  CString m_strRule;     // object 2, at most 64
};

// "App.Db Name(object 1, object 2)", "App.Db Name(object 2)", a clear's
// "App.Db Clear Data(kind)" or "App.Db Name()", then " Continue on Error"
// when the step goes on after a failure.
CString StepText(const CBuildPlanStep& step);
