#pragma once
// The check of a row rule before it is accepted: the statement the server
// prepares (and never runs), and the prepare itself.
#include <mfc/afx.h>

class CAdmSecRowResultData;

// The longest rule the editing controls take and a check lets pass.
constexpr int kAdmSecRowRuleLimit = 1024;
class KvlDatasource;
class QWidget;

// "SELECT 1 FROM", the library and table as delimited identifiers joined by
// "/", "WHERE" and the condition as typed.
CString PelBuildRowCheckSql(CAdmSecRowResultData* rowResult, const char* condition);
// The same from the names and the identifier quote.
CString AdmSecRowCheckSql(const char* library, const char* table, const char* quote, const char* condition);
// Whether the server can prepare the statement; its diagnostics are shown.
// The demo source passes every condition.
BOOL PelCheckRowRule(KvlDatasource& datasource, const char* sql, QWidget* parent = nullptr);
// What makes a rule unfit before any server sees it: empty when none, else
// the message (more than 1024 characters, a control character).
CString AdmSecRowRuleProblem(const char* rule);
// Both: the rule's own problem shown, else the server's check; "*DELETE" is no rule and is not checked.
BOOL AdmSecTestRowRule(CAdmSecRowResultData* rowResult, const char* rule, QWidget* parent);
