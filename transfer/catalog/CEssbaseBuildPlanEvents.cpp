// A build plan's event set, written inside the plan's save: its EVENTS and
// OBORG rows under the set, its logins and its operations in run order.
#include "CEssbaseBuildPlan.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulStatement.h>
#include <KvlCipher.h>
#include <mfc/KvHooks.h>

namespace {

constexpr UINT kInvalidPassword = 61521;

// The password as stored; FALSE, with the message, for one the host's
// cipher does not take.
BOOL Enciphered(const CString& password, CString& stored) {
  // The cipher works in place on this copy, so the caller's clear password stays as it was. An
  // empty password skips the cipher and is stored empty, without a message.
  stored = password;
  if (stored.IsEmpty() || KvlAS400Encrypt(stored)) return TRUE;
  AfxMessageBox(kInvalidPassword, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

// SaveEventSet picks these four texts by position: both deletes come first, so that saving a plan
// again replaces its two rows instead of adding a second pair.
std::vector<CString> CEssbaseBuildPlan::EventTexts() const {
  std::vector<CString> texts(4);
  texts[0].Format("delete from EVENTS where EVENTID = %ld and OBJECTID = %ld", m_nEventId, m_nObjectId);
  texts[1].Format("delete from OBORG where CONTAINER_ID = %ld and OBJECTID = %ld", m_nEventId, m_nObjectId);
  texts[2].Format("insert into EVENTS(EVENTID,OBJECTID,ASYNC) values(%ld,%ld,%d)", m_nEventId, m_nObjectId,
                  m_bAsync ? 1 : 0);
  texts[3].Format("insert into OBORG(CONTAINER_ID,OBJECTID,SEQUENCE,SERIAL,LAST_SUCCESS,LAST_ATTEMPT) values(%ld,%ld,"
                  "-1,'Y',NULL,NULL)", m_nEventId, m_nObjectId);
  return texts;
}

// Both passwords are enciphered before either output is filled, so one refused password returns
// FALSE before any login statement exists. SaveLogins passes the hidden list with each statement.
BOOL CEssbaseBuildPlan::LoginTexts(std::vector<CString>& texts, std::vector<CString>& hidden) const {
  CString olapPwd, pwd400;
  if (!Enciphered(m_strOlapPwd, olapPwd) || !Enciphered(m_str400Pwd, pwd400)) return FALSE;
  hidden = {m_strOlapPwd, olapPwd, m_str400Pwd, pwd400};
  texts.assign(1, CString());
  // Takes out every OBATR row of the plan, whatever its keyword, so only the keywords listed below
  // remain after the save.
  texts[0].Format("delete from OBATR where OBJECTID = %ld", m_nObjectId);
  // These keywords must match the ones TakeLogins looks up, or a saved login is not found at the
  // next load. Only the enciphered passwords go into the rows.
  const std::pair<const char*, CString> logins[] = {
      {"LOAD_OLAP_SERVER", m_strOlapServer}, {"LOAD_OLAP_UID", m_strOlapUid}, {"LOAD_OLAP_PWD", olapPwd},
      {"LOAD_400_UID", m_str400Uid},         {"LOAD_400_PWD", pwd400},       {"LOAD_OLAP_EXCLUSIVE", m_bExclusive ? "YES" : "NO"}};
  for (const auto& [keyword, value] : logins) {
    CString sql;
    sql.Format("insert into OBATR(OBJECTID,USERID,KEYWORD,\"VALUE\") values(%ld,NULL,'%s',%s)", m_nObjectId, keyword,
               (LPCTSTR)CatalogSql::Quoted(value));
    texts.push_back(sql);
  }
  return TRUE;
}

// The stored operations are replaced as a whole: one delete for the set, then one insert for each
// step in list order.
std::vector<CString> CEssbaseBuildPlan::StepTexts() const {
  std::vector<CString> texts(1);
  texts[0].Format("delete from ELRDEF where SET_ID = %ld", m_nObjectId);
  for (size_t i = 0; i < m_steps.size(); ++i) {
    const CBuildPlanStep& step = *m_steps[i];
    CString values;
    // LOAD_SEQ is the position from 1, so after the second of three steps is removed the other two
    // are stored as 1 and 2. ERRORTERM is the reverse of the flag: a step that continues on error
    // stores 0, one that stops stores 1. LoadSteps turns it back.
    values.Format("%ld,%d,%d,%s,%s,%d,%ld", m_nObjectId, static_cast<int>(i) + 1, step.m_nStepType,
                  (LPCTSTR)CatalogSql::Quoted(step.m_strApp), (LPCTSTR)CatalogSql::Quoted(step.m_strDb),
                  step.m_bContinueOnError ? 0 : 1, step.m_nObjType);
    CatalogSql::AppendSqlValue(values, step.m_strObjRef);
    CatalogSql::AppendSqlValue(values, step.m_strRule);
    // The description is made anew from the step at each save and cut to 128 characters; LoadSteps
    // does not read it back.
    values += ", " + CatalogSql::Quoted(LeftCharacters(StepText(step), 128));
    texts.push_back("insert into ELRDEF(SET_ID,LOAD_SEQ,DEF_TYPE,LOAD_OLAP_APP,LOAD_OLAP_DB,ERRORTERM,DATA_OBJ_TYPE,"
                    "DATA_OBJ_REF,RULE_NAME,DESCRIPTION) values(" + values + ")");
  }
  return texts;
}

// Runs on m_pStmt inside the transaction SaveBuildPlan has begun, and a FALSE from here makes
// SaveBuildPlan roll the whole save back.
BOOL CEssbaseBuildPlan::SaveEventSet() {
  LogText("Saving Essbase event set...\n");
  const std::vector<CString> events = EventTexts();
  // A plan not yet under the set has no rows to delete.
  ExecuteSql(m_pStmt, events[0]);
  ExecuteSql(m_pStmt, events[1]);
  // The chain stops at the first failure, so logins and operations are written only once both
  // event rows are in.
  return DulSucceeded(ExecuteSql(m_pStmt, events[2])) && DulSucceeded(ExecuteSql(m_pStmt, events[3])) &&
         SaveLogins() && SaveSteps();
}

BOOL CEssbaseBuildPlan::SaveLogins() {
  std::vector<CString> texts, hidden;
  if (!LoginTexts(texts, hidden)) return FALSE;
  // Failing statements are logged with both forms of each password hidden.
  for (const CString& sql : texts)
    if (!DulSucceeded(ExecuteSql(m_pStmt, sql, hidden))) return FALSE;
  return TRUE;
}

// The delete is the first text, so the old operations are gone before the new ones take the same
// sequence numbers.
BOOL CEssbaseBuildPlan::SaveSteps() {
  for (const CString& sql : StepTexts())
    if (!DulSucceeded(ExecuteSql(m_pStmt, sql))) return FALSE;
  return TRUE;
}
