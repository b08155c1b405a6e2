// A catalog server that answers from rows given by the test, the catalog
// results' column layouts, and a fresh container folder per test.
#pragma once

#include "ycatalogcache.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cattest {

using Row = std::map<int, std::string>; // column number to text; absent columns are null

// The internal statement's side of a catalog procedure call, scripted.
class ScriptedServer : public YCatalogServer {
public:
    ScriptedServer(int columnCount, std::vector<Row> rows);

    void SetAsync(bool async) override { async_ = async; }
    int RunProcedure(int32_t procedureText, const Parameters& parameters) override;
    int ReadReply() override { return pendingReplies > 0 ? (--pendingReplies, 2) : 0; }
    bool ReplyConfirmsCache() const override { return confirms_ && sentToken_; }
    int16_t ResultColumns() override { return int16_t(columns_.size()); }
    bool DescribeColumn(int16_t column, YCatalogColumn& description) override;
    int Fetch() override;
    const YRecord& CurrentRow() const override { return record_; }
    void CloseCursor() override { next_ = 0; }
    bool ExchangeClean() const override { return !linkFailed; }

    // The value the last call sent under a parameter's position (0-based), or "".
    std::string SentValue(size_t index) const;
    // The parameter name text id the last call sent at that position, or 0.
    int32_t SentName(size_t index) const;

    std::vector<Row> rows;
    std::vector<Parameters> calls;
    std::vector<int32_t> procedures;
    bool confirms_ = false; // answers a call that sent a token with host message 9301
    int failAtRow = 0;      // the fetch of this row (1-based) fails
    bool linkFailed = false; // the link to the host failed during the fill
    int pendingReplies = 0; // reads of the reply that report it still executing
    std::function<void(size_t)> beforeRow; // called before each row is handed out (1-based)
    bool async_ = false;

private:
    std::vector<YCatalogColumn> columns_;
    YRecord record_;
    size_t next_ = 0;
    bool sentToken_ = false;
};

// A columns-result row: owner, table, column, and its system names, token and flags.
Row ColumnRow(const std::string& owner, const std::string& table, const std::string& column,
              const std::string& systemColumn = "", const std::string& flags = "", const std::string& token = "");
// A tables-result row.
Row TableRow(const std::string& owner, const std::string& table, const std::string& systemTable = "",
             const std::string& flags = "", const std::string& token = "");

constexpr int kColumnsResultColumns = 37;
constexpr int kTablesResultColumns = 14;

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

YCatalogConnection SalesConnection();

// The texts of a column of every row a cache fetches from the start.
std::vector<std::string> FetchAll(YCatalogCache& cache, int16_t column);

} // namespace cattest
