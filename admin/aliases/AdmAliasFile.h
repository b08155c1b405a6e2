#pragma once
// The alias text file without windows: the rules for text that enters an
// alias (no control characters, codes in upper case, cuts that never split
// a character) and the reader of the file's lines into alias changes and
// the messages of the lines it refuses or cuts.
#include <mfc/afx.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class AdmAliasKind { kLibrary, kTable, kColumn };

enum : int {
  kAdmAliasFileFields = 11,
  kAdmAliasMaxAlias = 128,
  kAdmAliasMaxDescription = 50,
  kAdmAliasMaxHeading = 30,
};

// A byte below 32, or DEL: a tab or line end would split the file's record.
bool AdmAliasHasControl(const char* text);
// Replaces each control character by a blank; true when there was one.
bool AdmAliasBlankControls(CString& text);
// The text with ASCII letters in upper case (language codes, "*DELETE").
CString AdmAliasUpper(const char* text);
// Whether the bytes are valid UTF-8.
bool AdmAliasIsUtf8(std::string_view text);
// The number of characters of UTF-8 text.
int AdmAliasLength(const char* text);
// The first count characters of UTF-8 text.
CString AdmAliasCut(const char* text, int count);
// The text without its trailing blanks.
CString AdmAliasTrimmed(const char* text);
// A backslash, double quote, percent sign or underscore: not allowed in an alias.
bool AdmAliasHasForbidden(const char* text);

// One accepted line of the file.
struct AdmAliasChange {
  AdmAliasKind kind = AdmAliasKind::kLibrary;
  CString library, table, column, alias, language, description;
  CString headings[3];
  bool allowJoin = true, allowList = true;
  int line = 0;
  // LIBRARY, LIBRARY/TABLE or LIBRARY/TABLE/COLUMN.
  CString ObjectName() const;
  // The result sets' key: LIBRARY, TABLE/LIBRARY or COLUMN/TABLE/LIBRARY.
  CString Key() const;
};

// One problem of a line: the title and text ids and the text's arguments.
struct AdmAliasProblem {
  unsigned title = 0;
  unsigned text = 0;
  std::vector<std::string> arguments;
  int line = 0;
};

struct AdmAliasFileContents {
  std::vector<AdmAliasChange> changes;
  std::vector<AdmAliasProblem> problems;
};

// Reads the file's bytes: lines end at LF (a CR before it is dropped);
// blank lines and lines beginning "//" or "/*" are passed over, and with
// skipFirst the first line. A line of more than eleven fields, one not in
// UTF-8, one whose names hold a "/" or whose values hold a control
// character, one without library or alias, or of an unknown language is
// refused with its problem; longer texts are cut with theirs.
AdmAliasFileContents AdmAliasReadFile(std::string_view data, bool skipFirst,
                                      const std::function<bool(const char*)>& isLanguage);

// "I - " title "\n" text with its arguments, in the language module's texts.
CString AdmAliasProblemText(const AdmAliasProblem& problem);
