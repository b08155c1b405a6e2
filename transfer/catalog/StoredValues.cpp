/*
 * Reads columns into local variables and hands them to the caller only after the checks, so a
 * refused value leaves the caller's variable as it was. ReadStoredName builds on ReadStoredText,
 * and ReadStoredShort on ReadStoredLong; their failures go through Refuse, which logs, shows a
 * message and returns FALSE. In a load, LoadQuery runs the statement and NextStoredRow moves to a
 * row before the readers are called.
 */
#include "StoredValues.h"

#include "RunLog.h"
#include "StatementExecution.h"

#include <DulDataEngineError.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

#include <charconv>

namespace {

constexpr UINT kValueTooLong = 16926;
constexpr UINT kValueUnreadable = 16929;
constexpr UINT kNumberOutOfRange = 16945;

BOOL Refuse(UINT message, const StoredRow& row, long column, const CString& value) {
  CString text;
  // Format takes a variable argument list, so the CString objects are cast to character pointers.
  text.Format(message, row.table, (LPCTSTR)row.row, column, (LPCTSTR)value);
  LogText(text + "\n");
  AfxMessageBox(text, MB_OK);
  return FALSE;
}

}  // namespace

// The width counts characters, not bytes: "é" padded to 3 gets two blanks and is four bytes long.
// A longer text comes back whole.
CString PaddedText(const CString& text, int width) {
  CString padded = text;
  while (CharacterCount(padded) < width) padded += ' ';
  return padded;
}

CString LeftCharacters(const CString& text, int count) {
  int bytes = 0;
  for (int seen = 0; bytes < text.GetLength(); ++bytes) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. For "aéb" and count 2,
    // the loop stops at the first byte of "b", offset 3, so both bytes of "é" are kept.
    if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return text.Left(bytes);
}

int CharacterCount(const CString& text) {
  int count = 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

BOOL ReadStoredText(DulStatement* statement, long column, int maxChars, const StoredRow& row, CString& text) {
  int isNull = 0;
  // Room for every character at four bytes and one more, so that a longer
  // text shows as longer rather than cut.
  const long bytes = static_cast<long>(maxChars) * 4 + 2;
  CString read;
  if (!DulSucceeded(statement->GetData(column, read, bytes, isNull))) {
    // The statement's error text takes the place of the value, since none could be read.
    CString error;
    statement->StatementError().Message(error);
    return Refuse(kValueUnreadable, row, column, error);
  }
  if (CharacterCount(read) > maxChars) return Refuse(kValueTooLong, row, column, read);
  text = read;
  return TRUE;
}

BOOL ReadStoredName(DulStatement* statement, long column, int maxChars, const StoredRow& row, CString& text) {
  CString read;
  // Trailing blanks of a fixed-width column do not count against the field.
  if (!ReadStoredText(statement, column, maxChars + 1024, row, read)) return FALSE;
  read.TrimRight(' ');
  // The read above allowed 1024 characters more; the field's own limit applies only after
  // trimming. With maxChars 10, "ABC" in a 128-character column passes, while twelve characters
  // without trailing blanks are refused.
  if (CharacterCount(read) > maxChars) return Refuse(kValueTooLong, row, column, read);
  text = read;
  return TRUE;
}

BOOL ReadStoredLong(DulStatement* statement, long column, const StoredRow& row, long& value) {
  int isNull = 0;
  long read = value;
  if (DulSucceeded(statement->GetData(column, read, isNull))) {
    value = read;
    return TRUE;
  }
  CString error;
  statement->StatementError().Message(error);
  return Refuse(kValueUnreadable, row, column, error);
}

BOOL ReadStoredShort(DulStatement* statement, long column, const StoredRow& row, short& value) {
  // Read as a long so that the range is tested before the cast: 40000 is refused instead of
  // turning into -25536.
  long read = value;
  if (!ReadStoredLong(statement, column, row, read)) return FALSE;
  if (read < -32768 || read > 32767) return Refuse(kNumberOutOfRange, row, column, NumberText(read));
  value = static_cast<short>(read);
  return TRUE;
}

BOOL ReadStoredDouble(DulStatement* statement, long column, const StoredRow& row, double& value) {
  int isNull = 0;
  double read = value;
  if (DulSucceeded(statement->GetData(column, read, isNull))) {
    value = read;
    return TRUE;
  }
  CString error;
  statement->StatementError().Message(error);
  return Refuse(kValueUnreadable, row, column, error);
}

CString NumberText(double value) {
  char text[32] = {};
  // to_chars ignores the locale and writes no terminating zero, so one byte is held back for it.
  // It picks the shortest form, which may have an exponent: 100000 becomes "1e+05".
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return CString(text);
}

bool FetchEnded(DataEngineReturnStatus status) { return DulSucceeded(status) || status == NoDataFound; }

BOOL LoadQuery(DulStatement* statement, const char* progress, const CString& sql) {
  LogText(progress);
  if (DulSucceeded(ExecuteSql(statement, sql))) return TRUE;
  ShowStatementError(statement->StatementError());
  return FALSE;
}

// A loop over the rows must compare with 1, since -1 also counts as true.
int NextStoredRow(DulStatement* statement) {
  const DataEngineReturnStatus status = statement->Fetch(0);
  if (DulSucceeded(status)) return 1;
  if (status == NoDataFound) return 0;
  ShowStatementError(statement->StatementError());
  return -1;
}
