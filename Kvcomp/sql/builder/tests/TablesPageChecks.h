// What the Tables page's tests compare, on SQLite and on the host alike:
// result rows without their order, and a table's join conditions as text.
#pragma once

#include "SqlObjectTestSupport.h"

#include <DulJoin.h>
#include <DulJoinList.h>
#include <DulSelectStatement.h>
#include <KvlSubQuery.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The ";"-ended rows in sorted order.
inline std::string Sorted(const std::string& rows)
{
    std::vector<std::string> lines;
    std::stringstream in(rows);
    for (std::string line; std::getline(in, line, ';');)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + ";";
    return out;
}

// The join conditions of the statement's table, in their order.
inline std::vector<std::string> JoinConditions(DulSelectStatement& statement, int table)
{
    std::vector<std::string> conditions;
    const DulJoinList* joins = statement.SubQueryAt(0).JoinListAt(table);
    for (int j = 0; joins != nullptr && j < joins->GetNumberOfJoins(); ++j) {
        CString text;
        joins->GetJoinAt(j)->GetPredicateText(text);
        conditions.push_back(Str(text));
    }
    return conditions;
}
