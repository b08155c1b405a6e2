/*
 * Fetches a statement's rows one at a time, formats the values of those to be shown and merely
 * counts the rest. SampleLimitsFor sets the bounds that FetchSample tests before each fetch;
 * IsOneSelect parses a text by itself and touches no statement.
 */
#include "SampleRows.h"

#include <DulGrammarCodes.h>
#include <DulSqlParser.h>
#include <DulStatement.h>
#include <KvQtString.h>

namespace {

constexpr long kProgressEvery = 100;
// A value of kSampleValueLength characters takes up to four bytes each.
constexpr long kValueBuffer = 4 * kSampleValueLength + 1;

CString ShownValue(DulStatement& statement, int column) {
  CString text;
  int isNull = 0;
  statement.GetData(column, text, kValueBuffer, isNull);
  if (isNull) return "NULL";
  text.TrimRight(' ');
  // The length is measured on the QString, not in bytes, so multibyte text is not cut early.
  const QString value = KvToQString(text);
  return value.size() > kSampleValueLength ? KvToCString(value.left(kSampleValueLength)) : text;
}

std::vector<CString> ShownValues(DulStatement& statement, int columns) {
  std::vector<CString> values;
  for (int column = 1; column <= columns; ++column) values.push_back(ShownValue(statement, column));
  return values;
}

bool FetchedRow(DulStatement& statement) {
  DataEngineReturnStatus status;
  // StillExecuting is no outcome yet, so the fetch repeats until another status comes; one that
  // DulSucceeded rejects ends the sample.
  while ((status = statement.Fetch(0)) == StillExecuting) {
  }
  return DulSucceeded(status);
}

}  // namespace

SampleLimits SampleLimitsFor(long rowLimit, bool countAll) {
  SampleLimits limits;
  // A limit of 20 shows 20 rows, while 200 and -1 both show 50.
  limits.show = rowLimit >= 0 && rowLimit <= kSampleRows ? rowLimit : kSampleRows;
  limits.count = countAll;
  limits.countUpTo = rowLimit >= 0 ? rowLimit : -1;
  return limits;
}

bool IsOneSelect(const CString& text) {
  DulSqlParser parser(SqlDialect(3));
  parser = static_cast<const char*>(text);
  return !parser.InError() && parser.GetNumberOfStatements() == 1 && parser.GetStatementType(0) == DulGrammar::Select;
}

long FetchSample(DulStatement& statement, int columns, const SampleLimits& limits,
                 const std::function<void(long, const std::vector<CString>&)>& show,
                 const std::function<void(long)>& progress) {
  long count = 0;
  while (true) {
    // Tested before fetching, so no row past the bound is read: limit 200 with counting fetches up
    // to 200 and shows 50.
    const bool more = limits.count ? limits.countUpTo < 0 || count < limits.countUpTo : count < limits.show;
    if (!more || !FetchedRow(statement)) break;
    ++count;
    if (count <= limits.show) show(count, ShownValues(statement, columns));
    if (limits.count && count % kProgressEvery == 0) progress(count);
  }
  return count;
}
