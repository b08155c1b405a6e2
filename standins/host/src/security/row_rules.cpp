/*
 * Checks the text of a row condition, joins conditions, and gathers from the product library those
 * that apply to one user. The gathering sorts rows by rank into separate maps in one pass and
 * merges them afterwards, so precedence does not depend on where the rows stand. Its two bare
 * answers differ: an empty map means no rule applies, none means the rules are not known.
 */
#include "row_rules.h"

#include "codepage.h"
#include "library_store.h"
#include "privilege_tables.h"
#include "product_library.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <cctype>
#include <set>
#include <vector>

namespace kvhost {

namespace {

// Row order matters: of two rows for the same user and table the later overwrites the earlier,
// while rules of groups are all kept.
constexpr const char* kRuleRows =
    "SELECT upper(trim(RWGRP)), upper(trim(RWLIB)), upper(trim(RWFILE)), RWRULE FROM KVROWSEC ORDER BY rowid";

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

} // namespace

std::optional<std::string> rowRuleProblem(const std::string& rule)
{
    if (rule.size() > kMaxRowRuleLength)
        return "longer than " + std::to_string(kMaxRowRuleLength) + " characters";
    if (blank(rule))
        return std::string("empty");
    int depth = 0;
    char quote = 0;  // ', " or \ while inside a literal, a quoted name or a \NAME\ .
    for (size_t i = 0; i < rule.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rule[i]);
        const char next = i + 1 < rule.size() ? rule[i + 1] : '\0';
        if (c < 0x20 || c == 0x7F)
            return "control character at position " + std::to_string(i + 1);
        // With quote still set, the backslash just before this one opened the name, so nothing
        // stands between them.
        if (quote == '\\' && c == '\\' && rule[i - 1] == '\\')
            return "\\NAME\\ holds no system name at position " + std::to_string(i + 1);
        if (quote == '\\' && c != '\\' && !std::isalnum(c) && c != '_' && c != '#' && c != '@' && c != '$')
            return "\\NAME\\ holds no system name at position " + std::to_string(i + 1);
        // Parentheses, semicolons and comment marks in a literal are plain text. A doubled quote,
        // as in 'it''s', closes and reopens, which leaves the state right.
        if (quote) {
            if (c == static_cast<unsigned char>(quote))
                quote = 0;
            continue;
        }
        // Depth may not even pass below zero: "A = 1) OR (B = 1" balances at its end, but its ")"
        // at position 6 would close the parentheses put around the rule.
        if (c == '\'' || c == '"' || c == '\\')
            quote = static_cast<char>(c);
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return "parenthesis closed that was not opened at position " + std::to_string(i + 1);
        else if (c == ';')
            return "statement separator at position " + std::to_string(i + 1);
        else if ((c == '-' && next == '-') || (c == '/' && next == '*'))
            return "comment at position " + std::to_string(i + 1);
    }
    if (quote == '\\')
        return std::string("\\NAME\\ not closed");
    if (quote)
        return std::string("quote not closed");
    if (depth > 0)
        return std::string("parenthesis not closed");
    return std::nullopt;
}

std::string bothConditions(const std::string& first, const std::string& second)
{
    if (blank(first))
        return second;
    if (blank(second))
        return first;
    // AND binds tighter than OR, so "A = 1 OR B = 2" needs its own parentheses. A condition
    // returned alone above has none added.
    return "(" + first + ") AND (" + second + ")";
}

std::optional<std::map<std::pair<std::string, std::string>, std::string>> readRowRules(const std::string& dataFolder,
                                                                                       const std::string& user)
{
    using Key = std::pair<std::string, std::string>;
    const std::string self = upper(trimRight(user));
    const std::optional<std::set<std::string>> groups = groupsOf(dataFolder, self);
    if (!groups)
        return std::nullopt;
    std::map<Key, std::string> own, fromPublic;
    std::map<Key, std::vector<std::string>> fromGroups;
    const std::string path = LibraryStore(dataFolder).pathOf(kProductLibraryName);
    const RowsRead read = readRows(path, kRuleRows, [&](sqlite3_stmt* stmt) {
        const std::string profile = columnText(stmt, 0);
        const Key key{columnText(stmt, 1), columnText(stmt, 2)};
        const std::string rule = columnText(stmt, 3);
        // A blank rule does not count as a rule, so a lower rank can still apply to that table.
        if (blank(rule))
            return;
        if (profile == self)
            own[key] = rule;
        else if (groups->count(profile))
            fromGroups[key].push_back(rule);
        else if (profile == "*PUBLIC")
            fromPublic[key] = rule;
    });
    if (read == RowsRead::Unread)
        return std::nullopt;
    // A row of a member passes each of its groups' rules.
    for (const auto& [key, rules] : fromGroups) {
        std::string all = rules.size() == 1 ? rules.front() : std::string();
        for (size_t i = 0; rules.size() > 1 && i < rules.size(); ++i)
            all += (i ? " AND (" : "(") + rules[i] + ")";
        // emplace and the insert below leave existing keys alone, so rank is settled table by
        // table: own, then groups, then *PUBLIC. Swapping the two merges would let *PUBLIC
        // displace the groups.
        own.emplace(key, all);
    }
    own.insert(fromPublic.begin(), fromPublic.end());
    return own;
}

} // namespace kvhost
