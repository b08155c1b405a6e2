// The Essbase build-plan steps of a set: the plan's login from its
// attributes, then each step but those that clear data.
#include "KvlDefinitionReader.h"
#include "KvlExportOdbc.h"

// The login is read once and serves as the starting value of each step. If its query fails, the
// steps are not read at all.
bool KvlDefinitionReader::readBuildPlan()
{
    KvlOlapStepValues login;
    return readPlanLogin(login) && readPlanSteps(login);
}

// Attributes come as keyword and value rows in no fixed order, so each row is matched by its
// keyword. Other keywords are ignored, a missing one leaves its field empty, and a repeated one
// overwrites the earlier value.
bool KvlDefinitionReader::readPlanLogin(KvlOlapStepValues& login)
{
    SQLHSTMT stmt = m_statements[planAttributes];
    if (!execute(planAttributes, m_setId))
        return false;
    CString keyword, value;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        KvlGetText(stmt, 1, kKeyword, keyword);
        KvlGetText(stmt, 2, kValue, value);
        if (keyword.CompareNoCase("LOAD_OLAP_SERVER") == 0)
            login.server = value;
        else if (keyword.CompareNoCase("LOAD_OLAP_UID") == 0)
            login.user = value;
        else if (keyword.CompareNoCase("LOAD_400_UID") == 0)
            login.as400User = value;
        else if (keyword.CompareNoCase("LOAD_OLAP_PWD") == 0 || keyword.CompareNoCase("LOAD_400_PWD") == 0) {
            // Both passwords take the same path; the keyword picks the field and is also handed to
            // decipher together with the set's name.
            CString& password = keyword.CompareNoCase("LOAD_OLAP_PWD") == 0 ? login.password : login.as400Password;
            password = value;
            // An empty value means that no password is stored, so there is nothing to decipher.
            if (!password.IsEmpty())
                decipher(password, keyword, m_setName);
        }
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    return true;
}

// Adds one model entry per row, in the order of the query. Column 1 only serves the sorting and is
// not fetched.
bool KvlDefinitionReader::readPlanSteps(const KvlOlapStepValues& login)
{
    SQLHSTMT stmt = m_statements[planSteps];
    if (!execute(planSteps, m_setId))
        return false;
    bool ok = true;
    while (SQL_SUCCEEDED(SQLFetch(stmt)) && !m_context.stopped()) {
        // Starting from a copy of the login gives each step the server, users and passwords, and
        // keeps values of the previous row out of this one.
        KvlOlapStepValues step = login;
        short abort = 0;
        KvlGetShort(stmt, 2, step.type);
        KvlGetText(stmt, 3, kPlanName, step.application);
        KvlGetText(stmt, 4, kPlanName, step.database);
        KvlGetShort(stmt, 5, abort);
        KvlGetLong(stmt, 6, step.dataObjectType);
        KvlGetText(stmt, 7, kPlanName, step.dataObjectReference);
        KvlGetText(stmt, 8, kPlanName, step.ruleName);
        // Any nonzero value becomes 1, so a stored 4 or -1 ends as 1 in the abort parameter.
        step.abort = abort != 0 ? 1 : 0;
        const bool added = m_context.model().addOlapStep(m_setName, m_setId, step);
        if (added)
            m_context.logInfoId(kvlMsgOlapStep, {step.application, step.database});
        // A step that cannot be added does not end the loop. Later steps are still tried, but the
        // result stays false.
        ok = ok && added;
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    return ok;
}
