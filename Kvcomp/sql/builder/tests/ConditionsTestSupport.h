// The condition builder's tests over a SQLite sales schema of their own
// ("Conditions SQLite": CUSTOMERS, ORDERS and ORDER_LINES), with the Conditions
// dialog driven offscreen and the statement's rows compared with a query's.
#pragma once

#include "BuilderTestSupport.h"
#include "TablesPageChecks.h"

#include "KvlConditionBuilder.h"
#include "KvlConditionsDialog.h"
#include "KvlDialogAttributes.h"

#include <DulSqlEngine.h>

#include <functional>
#include <memory>
#include <string>

// The condition tests' own source: its schema differs from the Columns tests'.
extern const char kConditionsDsn[];

class ConditionsTest : public BuilderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new statement on the sales source.
    void NewStatement();
    // Adds the sales table to the FROM clause and the columns to the select list.
    void Query(std::initializer_list<const char*> tables, std::initializer_list<const char*> columns);
    // Runs the steps on a Conditions dialog for a new condition on column
    // (or on line `line` when column is null), then cancels it unless the
    // steps closed it.
    void OnDialog(const char* column, int line, const std::function<void(KvlConditionsDialog&)>& steps);
    // A new condition on the column with the operator (its SQL part) and the
    // values typed; the message shown when OK was refused, else "".
    std::string AddCondition(const char* column, const char* op, const char* value1, const char* value2 = "");
    static void ChooseOperator(KvlConditionBuilder& builder, const char* op);
    // The value control shown (combo or edit) of value `which`.
    static void SetValue(KvlConditionBuilder& builder, unsigned which, const char* text);
    static std::string Value(KvlConditionBuilder& builder, unsigned which);
    // The WHERE and HAVING conditions as the statement's run-time text has them.
    std::string Where();
    std::string StatementRows();
    std::string QueryRows(const std::string& sql);

    KvlDialogAttributes m_attributes;
    std::unique_ptr<ProfileFolder> m_profile;
    std::unique_ptr<DulSqlEngine> m_engine;
};
