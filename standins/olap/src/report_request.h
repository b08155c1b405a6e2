// What a report script asks for, read from its text: output options, the
// members of the page, column and row axes with their sorts, and the
// restriction, ranking and ordering of the rows.
#pragma once

#include "olap_api.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvolap {

class Cube;

// A member of an axis: an outline node (a shared member's own node), or a
// time-series member over a node.
struct ReportMember {
    int node = -1;
    std::string series;
};

struct SortOrder {
    enum Key { None, Name, Alias, Level, Generation };
    Key key = None;
    bool descending = false;
};

struct Axis {
    bool declared = false;
    std::vector<int> dimensions; // cube dimension numbers, in the axis' order
    std::vector<std::vector<ReportMember>> members;
    std::vector<SortOrder> sorts; // the sort in force at each dimension's first member
    bool HasMembers() const;
};

enum class MemberText { Name, Alias, AliasName, NameAlias };

struct Comparison {
    enum Right { Value, Column, Missing };
    int left = 0; // data column from 0
    std::string op;
    Right right = Value;
    int column = 0;
    double value = 0;
};

// A row group: the number of leading row fields that form it; -1 all but the last.
struct Ranking {
    int count = 0;
    int column = 0;
    int group = -1;
};

struct Ordering {
    int group = -1;
    std::vector<std::pair<int, bool>> keys; // data column, descending
};

struct ReportRequest {
    bool suppressMissing = false;
    bool suppressZero = false;
    bool suppressShared = false;
    bool sparse = false;
    MemberText text = MemberText::Name;
    std::string missingText = "#Missing";
    Axis page, column, row;
    std::vector<std::vector<Comparison>> restriction; // any group whose comparisons all hold
    std::optional<Ranking> top, bottom;
    std::optional<Ordering> order;
};

struct ScriptError {
    Status status = kSyntaxError;
    std::string message;
};

// The value of a substitution variable, nullopt when there is none.
using VariableLookup = std::function<std::optional<std::string>(const std::string&)>;

std::optional<ReportRequest> ReadScript(const std::string& script, const Cube& cube, const VariableLookup& variables,
                                        ScriptError& error);
// The report's output text: header lines, then data lines.
std::optional<std::string> WriteReport(const ReportRequest& request, const Cube& cube, const std::string& aliasTable,
                                       ScriptError& error);

} // namespace kvolap
