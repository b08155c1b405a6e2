// Writes the seeds of the query tuner's fuzzer: a display width byte, then
// the message rows (id, text, help, data) the stand-in gives at the end of a
// query analysis, each text ended by a zero byte; for analyses in each mode
// of a join over tables without an index.
#include "KvSeedWriter.h"
#include "commands.h"
#include "query_analysis.h"
#include "seed_host.h"

#include <string>

namespace {

using kvhost_seeds::Body;

const char kTables[] = "CREATE TABLE ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, AMOUNT DECIMAL(9,2));"
                       "CREATE TABLE CUSTOMERS (CUSTNO INTEGER, NAME CHAR(20));"
                       "INSERT INTO ORDERS VALUES (1, 7, 12.5); INSERT INTO CUSTOMERS VALUES (7, 'Brandt');";

const kvhost_seeds::Requests kPrepare = {
    {kvhost::kCmdPrepareQuery, Body().u16(1).text("SELECT NAME, AMOUNT FROM SEEDS.ORDERS, SEEDS.CUSTOMERS"
                                                  " WHERE AMOUNT > 10").u16(0).u16(2)}};

std::string Fields(const std::vector<kvhost::Row>& rows)
{
    std::string text;
    for (const kvhost::Row& row : rows)
        for (const kvhost::Value& value : row)
            text += kvhost::valueText(value) + '\0';
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    kvhost_seeds::SeedHost host(kTables);
    host.Reply(kPrepare, false);
    const struct {
        const char* name;
        int mode;
        char width;
    } analyses[] = {{"ran_width_60", 1, 60}, {"ran_width_20", 2, 20}, {"estimated_width_80", 3, 80}};
    for (const auto& analysis : analyses)
        kvseeds::Write(folder, analysis.name,
                       analysis.width + Fields(kvhost::queryAnalysisMessages(*host.job, analysis.mode, 0.25)));
    return 0;
}
