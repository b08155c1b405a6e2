// Row rules: KVROWSEC pairs a profile with a search condition over one
// table's columns, and the host reads that table for the profile only
// through it. The text check here decides what may be stored at all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kvhost {

constexpr char kRowRuleTable[] =
    "CREATE TABLE IF NOT EXISTS KVROWSEC (RWGRP CHAR(10) NOT NULL, RWLIB CHAR(10) NOT NULL,"
    " RWFILE CHAR(10) NOT NULL, RWAPP CHAR(10) NOT NULL DEFAULT '', RWAUT CHAR(20) NOT NULL DEFAULT '',"
    " RWRULE VARCHAR(1024) NOT NULL, RWCHGID CHAR(10));";

constexpr size_t kMaxRowRuleLength = 1024;

// What keeps `rule` from being one search condition that stays inside the
// parentheses it is put in: too long, a control character, a statement
// separator or comment, or a parenthesis, quote or \NAME\ that does not
// close inside it. None when the text is sound; whether it names the
// table's columns is for a prepare to say.
std::optional<std::string> rowRuleProblem(const std::string& rule);

// The rules that apply to `user`, by (library, table) in upper case: the
// user's own rule, else every rule of its groups joined with AND, else
// *PUBLIC's. Empty when the product library or KVROWSEC is missing; none
// when it (or the groups) could not be read whole.
std::optional<std::map<std::pair<std::string, std::string>, std::string>> readRowRules(const std::string& dataFolder,
                                                                                       const std::string& user);

// Both conditions, each parenthesised when there are two; either may be empty.
std::string bothConditions(const std::string& first, const std::string& second);

} // namespace kvhost
