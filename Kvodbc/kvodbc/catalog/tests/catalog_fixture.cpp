/*
 * Plays the host's side of a catalog call from rows held in memory, so that cache tests need no
 * connection. RunProcedure records what was sent and rewinds to the first row; Fetch then copies
 * one scripted row at a time into the single record that CurrentRow exposes. A test can script a
 * confirmation, a failing row or a hook through the public members, and look up the last call with
 * SentValue and SentName. The free functions build rows and a connection, and drain a cache into a
 * list of texts.
 */
#include "catalog_fixture.h"

#include "ynumeric.h"
#include "ytext.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace cattest {

ScriptedServer::ScriptedServer(int columnCount, std::vector<Row> givenRows)
    : rows(std::move(givenRows)), record_(int16_t(columnCount))
{
    for (int i = 1; i <= columnCount; ++i) {
        YCatalogColumn column;
        column.name = "COLUMN" + std::to_string(i);
        // 5 and 12 are ODBC's SQL_SMALLINT and SQL_VARCHAR; the field made below has to agree with
        // the type described here.
        column.sqlType = i == 5 ? 5 : 12; // one SMALLINT among the texts
        column.precision = i == 5 ? 5 : 64;
        column.nullable = 1;
        columns_.push_back(column);
        YField* field = i == 5 ? static_cast<YField*>(new YShort(kTypePcNumber | kIntelOrder, 5, 0, nullptr, true))
                               : new YAscii(64, nullptr, true, true);
        // Like a host field, a text fills its whole column without a terminator.
        field->SetFlags(field->Flags() | kNoTerminator);
        record_.SetField(field, int16_t(i));
    }
}

int ScriptedServer::RunProcedure(int32_t procedureText, const Parameters& parameters)
{
    procedures.push_back(procedureText);
    calls.push_back(parameters);
    next_ = 0;
    // Text ids of the columns' and the tables' token parameters.
    sentToken_ = std::any_of(parameters.begin(), parameters.end(),
                             [](const auto& parameter) { return parameter.first == 904 || parameter.first == 905; });
    return 0;
}

bool ScriptedServer::DescribeColumn(int16_t column, YCatalogColumn& description)
{
    if (column < 1 || size_t(column) > columns_.size())
        return false;
    description = columns_[size_t(column - 1)];
    return true;
}

int ScriptedServer::Fetch()
{
    // 100 is SQL_NO_DATA: a confirmed call ends at once, without any row.
    if (ReplyConfirmsCache() || next_ >= rows.size())
        return 100;
    // The position does not advance, so fetching again fails at the same row.
    if (failAtRow != 0 && next_ + 1 == size_t(failAtRow))
        return -1;
    if (beforeRow)
        beforeRow(next_ + 1);
    // Looked up after the hook has run, so a change the hook makes to this row is still sent.
    const Row& row = rows[next_++];
    for (int16_t i = 1; i <= record_.FieldCount(); ++i) {
        YField* field = record_.Field(i);
        const auto found = row.find(i);
        if (found == row.end()) {
            field->SetNull(true);
        } else {
            // The record is reused, so a null left by the previous row has to be cleared.
            field->SetNull(false);
            field->SetString(found->second.c_str());
        }
    }
    return 0;
}

std::string ScriptedServer::SentValue(size_t index) const
{
    return !calls.empty() && index < calls.back().size() ? calls.back()[index].second : std::string();
}

int32_t ScriptedServer::SentName(size_t index) const
{
    return !calls.empty() && index < calls.back().size() ? calls.back()[index].first : 0;
}

Row ColumnRow(const std::string& owner, const std::string& table, const std::string& column,
              const std::string& systemColumn, const std::string& flags, const std::string& token)
{
    Row row {{1, ""}, {2, owner}, {3, table}, {4, column}, {5, "12"}, {30, owner}, {31, table}};
    // Without a system name of its own, the column repeats its SQL name. Flags and token, when
    // empty, stay out of the row and so arrive as null.
    row[32] = systemColumn.empty() ? column : systemColumn;
    if (!flags.empty())
        row[35] = flags;
    if (!token.empty())
        row[29] = token;
    return row;
}

Row TableRow(const std::string& owner, const std::string& table, const std::string& systemTable,
             const std::string& flags, const std::string& token)
{
    Row row {{1, ""}, {2, owner}, {3, table}, {4, "TABLE"}, {8, owner}};
    row[7] = systemTable.empty() ? table : systemTable;
    if (!flags.empty())
        row[10] = flags;
    if (!token.empty())
        row[14] = token;
    return row;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kvcatXXXXXX").string();
    // mkdtemp writes the final name over the X's in place, which is why the pattern is a
    // modifiable string.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempFolder::~TempFolder()
{
    // The error_code overload reports failure without throwing, as a destructor must not let an
    // exception out.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

YCatalogConnection SalesConnection()
{
    YCatalogConnection connection;
    connection.databaseName = "SALES";
    connection.dataSourceText = "SYS1";
    connection.serverKeyLetter = true;
    // Ten seconds back, so that times taken during the test fall after the connection's start.
    connection.startTime = uint32_t(std::time(nullptr)) - 10;
    return connection;
}

std::vector<std::string> FetchAll(YCatalogCache& cache, int16_t column)
{
    std::vector<std::string> texts;
    std::string text;
    while (cache.FetchNext()) {
        cache.GetColumnText(column, text);
        texts.push_back(text);
    }
    return texts;
}

} // namespace cattest
