/*
 * Builds the texts by which row rules are read, saved and exported, without touching a connection
 * or window. Names and rules enter SQL through AdmSecSqlLiteral, so a quote in them cannot end the
 * literal. AdmSecRowCalls gathers changes into as few procedure calls as their tables and rules
 * allow, and AdmSecCommonRule reduces the rules of several profiles to one value to show.
 */
#include "AdmSecRowRules.h"

#include "AdmSecRules.h"

#include <map>
#include <strings.h>
#include <tuple>

// O'B becomes 'O''B'; null gives the empty literal ''.
CString AdmSecSqlLiteral(const char* text) {
  CString quoted("'");
  for (const char* at = text; at != nullptr && *at != '\0'; ++at) {
    quoted += *at;
    if (*at == '\'') quoted += '\'';
  }
  return quoted + "'";
}

CString AdmSecRowServerSelect(const char* library, const char* table) {
  return CString("SELECT RWGRP, RWLIB, RWFILE, RWAPP, RWAUT, RWRULE, RWCHGID FROM KVROWSEC WHERE ( RWLIB=") +
         AdmSecSqlLiteral(library) + " AND RWFILE=" + AdmSecSqlLiteral(table) + " )";
}

// Yields the same seven columns in the same order as the server's select, with empty literals
// where the demo table has no counterpart.
CString AdmSecRowDemoSelect(const char* library, const char* table) {
  // TABLE is a key word of SQLite; the demo's rows without a rule carry object privileges only.
  return CString("SELECT PROFILE_NAME, OWNER, \"TABLE\", '', '', ROW_CONSTRAINT, '' FROM SP_CACHE_TABLES_AUTHORITY "
                 "WHERE ( OWNER=") +
         AdmSecSqlLiteral(library) + " AND \"TABLE\"=" + AdmSecSqlLiteral(table) +
         " AND ROW_CONSTRAINT IS NOT NULL AND ROW_CONSTRAINT <> '' )";
}

bool AdmSecIsDeleteRule(const char* rule) { return rule != nullptr && strcasecmp(rule, "*DELETE") == 0; }

// An empty optional is a profile without a rule. {A, A} gives A, {A, B} and {A, none} give the
// mark, and a list with no rules gives an empty text.
CString AdmSecCommonRule(const std::vector<std::optional<CString>>& rules, const char* partialMark) {
  std::optional<CString> common;
  for (size_t i = 0; i < rules.size(); ++i) {
    const std::optional<CString>& rule = rules[i];
    if (!rule) {
      if (common) return partialMark;
      continue;
    }
    if (common && *common != *rule) return partialMark;
    if (!common) {
      // A first rule found past index 0 means the profiles before it had none, so {none, A} is
      // partial as well.
      if (i != 0) return partialMark;
      common = *rule;
    }
  }
  return common ? *common : CString();
}

// Changes with the same table and rule share a call: P1 and P2 both given X=1 on T make one call
// ending in 'X=1','P1 P2'.
std::vector<CString> AdmSecRowCalls(const std::vector<AdmSecRowChange>& changes) {
  using Key = std::tuple<std::string, std::string, bool, std::string>;
  std::map<Key, std::vector<CString>> groups;
  std::vector<Key> order;
  for (const AdmSecRowChange& change : changes) {
    // A deletion leaves its rule out of the key, so deletions on one table fall together whatever
    // rule they carry, and the call sends an empty rule.
    const Key key{static_cast<const char*>(AdmSecTrimmed(change.library)),
                  static_cast<const char*>(AdmSecTrimmed(change.table)), change.deleted,
                  change.deleted ? std::string() : std::string(static_cast<const char*>(change.rule))};
    auto [at, added] = groups.try_emplace(key);
    if (added) order.push_back(key);
    at->second.push_back(AdmSecTrimmed(change.profile));
  }
  std::vector<CString> calls;
  // The map sorts its keys; order keeps the calls in the sequence in which the groups first
  // appeared.
  for (const Key& key : order) {
    const auto& [library, table, deleted, rule] = key;
    CString profiles;
    for (const CString& profile : groups[key]) profiles += (profiles.IsEmpty() ? "" : " ") + profile;
    calls.push_back(CString("{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,") + AdmSecSqlLiteral(table.c_str()) + "," +
                    AdmSecSqlLiteral(library.c_str()) + ",NULL," + AdmSecSqlLiteral(rule.c_str()) + "," +
                    AdmSecSqlLiteral(profiles) + ")}");
  }
  return calls;
}

CString AdmSecRowExportLine(const char* library, const char* table, const char* profile, const char* rule,
                            bool& split) {
  CString fields[] = {AdmSecTrimmed(library), AdmSecTrimmed(table), AdmSecTrimmed(profile), CString(rule)};
  split = false;
  for (CString& field : fields)
    for (int at = 0; at < field.GetLength(); ++at)
      if (field[at] == '\t' || field[at] == '\r' || field[at] == '\n') {
        field.SetAt(at, ' ');
        split = true;
      }
  // The empty third and fifth fields are column and authority, matching the six fields the import
  // reads.
  return fields[0] + "\t" + fields[1] + "\t\t" + fields[2] + "\t\t" + fields[3] + "\n";
}
