/*
 * Checks a row rule by having the server prepare a SELECT with the rule as its WHERE condition.
 * AdmSecTestRowRule leads: it lets the delete word through, applies the local limits, then builds
 * the statement from the result data's table and passes it to PelCheckRowRule. That function
 * changes connection settings around the prepare and shows the diagnostics.
 */
#include "AdmSecRowCheck.h"

#include "AdmSecRowRules.h"
#include "AdmSecRules.h"
#include "AdmSecTexts.h"
#include "CAdmSecRowResultData.h"

#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlStatement.h>
#include <PelMessageListDlg.h>

#include <mfc/KvHooks.h>

#include <sql.h>

#include <cstring>

namespace {

constexpr unsigned short kIdentifierQuote = 29;
constexpr unsigned short kTxnIsolation = 108;
constexpr unsigned long kReadUncommitted = 1, kReadCommitted = 2;
constexpr unsigned short kLiteralsAsParameters = 1611;
constexpr unsigned kCheckCaption = 9036;
constexpr unsigned kRuleTooLong = 9040;
constexpr unsigned kRuleControl = 9041;

// The name as a delimited identifier: the quote inside it doubled.
CString Delimited(const char* name, const char* quote) {
  CString text(quote);
  for (const char* at = name; *at != '\0'; ++at) {
    // With the double quote as quote, A"B becomes "A""B".
    if (std::strncmp(at, quote, std::strlen(quote)) == 0) text += quote;
    text += *at;
  }
  return text + quote;
}

// The connect-option call: the only form in which the driver manager hands the driver's own options on.
void SetOption(KvlDatabase* database, unsigned short option, unsigned long value) {
  SQLSetConnectOption(static_cast<SQLHDBC>(database->m_hdbc), option, value);
}

}  // namespace

CString AdmSecRowCheckSql(const char* library, const char* table, const char* quote, const char* condition) {
  // ODBC drivers report a single blank when they do not support quoted identifiers; that, like
  // null or empty, falls back to the double quote.
  const char* q = quote == nullptr || *quote == '\0' || std::strcmp(quote, " ") == 0 ? "\"" : quote;
  return "SELECT 1 FROM " + Delimited(library, q) + "/" + Delimited(table, q) + " WHERE " + condition;
}

CString PelBuildRowCheckSql(CAdmSecRowResultData* rowResult, const char* condition) {
  CString quote;
  // Without a connection quote stays empty, and the statement uses the double quote.
  if (KvlConnection* connection = rowResult->GetConnection()) connection->GetInfo(kIdentifierQuote, quote);
  return AdmSecRowCheckSql(AdmSecTrimmed(rowResult->GetLibrary()), AdmSecTrimmed(rowResult->GetTable()), quote,
                           condition);
}

BOOL PelCheckRowRule(KvlDatasource& datasource, const char* sql, QWidget* parent) {
  if (datasource.IsKestrovaDemoDatasource()) return TRUE;
  if (!datasource.Attach()) return FALSE;
  KvlConnection* connection = datasource.GetConnection();
  KvlDatabase* database = connection->GetConnectionObject();
  // The bypass and the isolation level are set back after the prepare, so a return added in
  // between would leave them changed on the connection.
  datasource.ByPassODBCSecurity(1);
  SetOption(database, kTxnIsolation, kReadUncommitted);
  SetOption(database, kLiteralsAsParameters, 0);
  KvlStatement statement(*database);
  const BOOL prepared = statement.AllocateStatement() && statement.Prepare(sql);
  CStringArray messages;
  // Collected before the data source is released; the modal dialog opens only afterwards.
  messages.Append(statement.m_strErrors);
  SetOption(database, kTxnIsolation, kReadCommitted);
  datasource.ByPassODBCSecurity(0);
  datasource.Release();
  // Diagnostics are shown even when the prepare succeeded; the result depends on the prepare
  // alone.
  if (!messages.IsEmpty()) {
    PelMessageListDlg dialog(&messages, AdmSecText(kCheckCaption), parent);
    dialog.DoModal();
  }
  return prepared;
}

CString AdmSecRowRuleProblem(const char* rule) {
  // The length is in bytes: 1024 pass, 1025 do not.
  if (std::strlen(rule) > static_cast<size_t>(kAdmSecRowRuleLimit)) return AdmSecText(kRuleTooLong);
  for (const char* at = rule; *at != '\0'; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c < 0x20 || c == 0x7f) return AdmSecText(kRuleControl);
  }
  return CString();
}

BOOL AdmSecTestRowRule(CAdmSecRowResultData* rowResult, const char* rule, QWidget* parent) {
  // Must come first, or the word would be sent to the server as a condition.
  if (AdmSecIsDeleteRule(rule)) return TRUE;
  const CString problem = AdmSecRowRuleProblem(rule);
  if (!problem.IsEmpty()) {
    AfxMessageBox(problem, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // A table whose rules were never read has no connection to ask.
  if (rowResult->GetConnection() == nullptr) return FALSE;
  // Opened by the connection's name, so the check attaches through its own KvlDatasource object.
  KvlDatasource datasource(rowResult->GetConnection()->GetConnectionName());
  return PelCheckRowRule(datasource, PelBuildRowCheckSql(rowResult, rule), parent);
}
