#pragma once
// Reading a security text file without any window: its bytes cut into
// lines (LF or CR LF), comments and blank lines skipped, each line's six
// tab-separated fields checked, and either a record to apply or one message
// naming the line. A line is applied whole or not at all.
#include <mfc/afx.h>

#include <string>
#include <string_view>
#include <vector>

// The longest row rule a file may carry, in bytes.
enum : int { kAdmSecRuleLimit = 1024 };

enum class AdmSecImportKind { kLibrary, kTable, kColumn };

struct AdmSecImportRecord {
  int line = 0;  // 1 for the file's first line
  AdmSecImportKind kind = AdmSecImportKind::kLibrary;
  CString library, table, column, profile, authority, rule;
  int level = -1;  // 0 to 3 (0 removes the privilege); -1 when the line sets only a rule
  bool HasRule() const { return kind == AdmSecImportKind::kTable && !rule.IsEmpty(); }
  // LIB, TABLE/LIB or COLUMN/TABLE/LIB: how the editors address the object.
  CString ObjectKey() const;
  // LIB, LIB/TABLE or LIB/TABLE/COLUMN: how messages name it.
  CString ObjectPath() const;
};

// One refused line: a heading and a detail text id, the detail's values.
struct AdmSecImportMessage {
  int line = 0;
  unsigned heading = 0;
  unsigned detail = 0;
  std::vector<std::string> values;
};

struct AdmSecImportRead {
  std::vector<AdmSecImportRecord> records;
  std::vector<AdmSecImportMessage> messages;
};

enum : unsigned {
  kAdmSecImpNoLibrary = 9022, kAdmSecImpNoLibraryDetail = 9053,
  kAdmSecImpNoProfile = 9055, kAdmSecImpNoProfileDetail = 9056,
  kAdmSecImpNoAuthority = 9057, kAdmSecImpNoAuthorityDetail = 9058,
  kAdmSecImpBadAuthority = 9021, kAdmSecImpBadAuthorityDetail = 9052,
  kAdmSecImpRefused = 9179, kAdmSecImpRefusedDetail = 9054,
  kAdmSecImpBadName = 9170, kAdmSecImpBadNameDetail = 9171,
  kAdmSecImpBadRule = 9172, kAdmSecImpBadRuleDetail = 9173,
  kAdmSecImpBadFields = 9174, kAdmSecImpBadFieldsDetail = 9175,
  kAdmSecImpNotText = 9176, kAdmSecImpNotTextDetail = 9177,
};

// The level an authority gives: a flag string (Y, N and U only) by what it
// allows, or READ, MANAGE, EXCLUDE, *DELETE in any case; -1 for anything else.
int AdmSecImportLevel(const char* authority);
// Reads the file's bytes; with skipHeader the first line is passed over.
AdmSecImportRead AdmSecReadImport(std::string_view data, bool skipHeader);
