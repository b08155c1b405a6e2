#pragma once
// The rules of row privileges without any data source: the statements that
// read one table's rules, the removal word, the shared rule of several
// profiles, the update calls of a save grouped as few as they can be, and
// the security-file line of a rule.
#include <mfc/afx.h>

#include <optional>
#include <vector>

// The text with every single quote doubled, inside single quotes.
CString AdmSecSqlLiteral(const char* text);

// The statements reading the rules of one table, on a server and on the demo source.
CString AdmSecRowServerSelect(const char* library, const char* table);
CString AdmSecRowDemoSelect(const char* library, const char* table);

// "*DELETE" in any case: the rule that asks for the privilege to go.
bool AdmSecIsDeleteRule(const char* rule);

// The rule every profile shares: empty when none has one, the partial mark
// when some differ or some have none. Each entry is a profile's rule, or
// none for a profile without a row privilege.
CString AdmSecCommonRule(const std::vector<std::optional<CString>>& rules, const char* partialMark);

// One changed row of a save.
struct AdmSecRowChange {
  CString library;
  CString table;
  CString profile;
  CString rule;
  bool deleted = false;
};
// The update calls of the changes: one per library, table and rule, the
// deleted rows in groups of their own that send an empty rule, whatever rule
// a live row holds; the profiles of a call in the order met.
std::vector<CString> AdmSecRowCalls(const std::vector<AdmSecRowChange>& changes);

// The security-file record of a rule, with a line feed: library, table, an
// empty column, the profile, an empty authority and the rule. A tab or line
// break in a value becomes a blank and sets split.
CString AdmSecRowExportLine(const char* library, const char* table, const char* profile, const char* rule,
                            bool& split);
