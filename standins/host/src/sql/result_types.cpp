#include "result_types.h"

#include "commands.h"
#include "expression_types.h"
#include "select_list.h"

#include <algorithm>
#include <sqlite3.h>

namespace kvhost {

namespace {

// A column read straight from a table: its declared type, NOT NULL as the
// table has it unless the query may add nulls (an outer join, a union).
Column tableColumn(sqlite3* db, sqlite3_stmt* stmt, int i, bool mayAddNulls)
{
    Column c = describeColumn(stmt, i);
    if (!mayAddNulls)
        applyNotNull(db, sqlite3_column_database_name(stmt, i), sqlite3_column_table_name(stmt, i),
                     sqlite3_column_origin_name(stmt, i), c);
    return c;
}

bool starItem(const std::vector<Token>& item) { return item.back().text == "*"; }

// The select-list item of a result column: in order without *, and around
// one * the items before it give the first columns, those after it the last.
const std::vector<Token>* itemOf(const SelectList& list, size_t column, size_t columns)
{
    const auto& items = list.items;
    size_t stars = static_cast<size_t>(std::count_if(items.begin(), items.end(), starItem));
    if (stars == 0)
        return items.size() == columns ? &items[column] : nullptr;
    if (stars > 1 || items.size() - 1 > columns)
        return nullptr;
    size_t star = static_cast<size_t>(std::find_if(items.begin(), items.end(), starItem) - items.begin());
    size_t after = items.size() - 1 - star;
    if (column < star)
        return &items[column];
    if (column >= columns - after)
        return &items[star + 1 + column - (columns - after)];
    return nullptr;
}

} // namespace

std::vector<Column> describeResult(sqlite3* db, sqlite3_stmt* stmt, const std::string& sqliteText)
{
    size_t count = static_cast<size_t>(sqlite3_column_count(stmt));
    std::vector<Column> columns;
    if (count == 0)
        return columns;
    SelectList list = readSelectList(tokenize(sqliteText));
    ExpressionTypes types(db, {joined(list.with), joined(list.from)});
    for (size_t i = 0; i < count; ++i) {
        Column c = tableColumn(db, stmt, static_cast<int>(i), list.mayAddNulls);
        const std::vector<Token>* item = itemOf(list, i, count);
        if (!sqlite3_column_decltype(stmt, static_cast<int>(i)) && item) {
            if (std::optional<Column> typed = types.typeOf(*item)) {
                typed->name = c.name;
                c = *typed;
                if (list.mayAddNulls)
                    c.type |= 1;
            }
        }
        columns.push_back(c);
    }
    return columns;
}

} // namespace kvhost
