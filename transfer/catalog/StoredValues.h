#pragma once
// Catalog rows read whole and numbers written the same in every locale: a
// stored text longer than the field it is read into fails the load, named
// by table, row and value, and is never cut.
#include <DataEngineReturnStatus.h>
#include <mfc/CString.h>

class DulStatement;

// Where a value comes from, for the message of a value that does not fit.
struct StoredRow {
  const char* table;
  CString row;  // "OBJECTID = 5", or the row's key as the table has it
};

// Reads a text column of the current row (NULL gives an empty text). FALSE,
// with the value named in a message and the log, when the read fails or the
// text has more than maxChars characters.
BOOL ReadStoredText(DulStatement* statement, long column, int maxChars, const StoredRow& row, CString& text);
// The same with trailing blanks removed.
BOOL ReadStoredName(DulStatement* statement, long column, int maxChars, const StoredRow& row, CString& text);
// A number column; NULL leaves the value as it is.
BOOL ReadStoredLong(DulStatement* statement, long column, const StoredRow& row, long& value);
// A 16-bit number column: a stored number outside its range fails the load.
BOOL ReadStoredShort(DulStatement* statement, long column, const StoredRow& row, short& value);
BOOL ReadStoredDouble(DulStatement* statement, long column, const StoredRow& row, double& value);

// The shortest text that reads back as the same double, with a point
// whatever the user's locale.
CString NumberText(double value);
// The text with blanks added up to width characters.
CString PaddedText(const CString& text, int width);
// The first count characters of a UTF-8 text, never half a character.
CString LeftCharacters(const CString& text, int count);
// Characters of a UTF-8 text.
int CharacterCount(const CString& text);
// Runs the query of a load step after its progress text; its failure is
// shown.
BOOL LoadQuery(DulStatement* statement, const char* progress, const CString& sql);
// The next row: 1 a row, 0 no more rows, -1 a failure (shown).
int NextStoredRow(DulStatement* statement);
// Success, success with information, or no (more) rows.
bool FetchEnded(DataEngineReturnStatus status);
