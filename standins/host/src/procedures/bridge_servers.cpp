/*
 * Answers a bridge server's data sources by reading the whole fixture table and keeping the rows
 * whose host and port match the two arguments; without the product library the result is empty,
 * not an error.
 */
#include "bridge_servers.h"

#include "catalog.h"
#include "codepage.h"
#include "job.h"
#include "library_objects.h"
#include "product_library.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

void listBridgeDataSources(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 2) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::string host = upper(positionalArgument(call, 0).value_or(""));
    const std::string port = positionalArgument(call, 1).value_or("");
    std::vector<Row> rows;
    if (job.store().exists(kProductLibraryName))
        eachQueryRow(job, std::string("SELECT HOST, PORT, DSNAME, PROPERTIES FROM ") + kProductLibraryName +
                              ".BRIDGESRV ORDER BY rowid",
                     [&](sqlite3_stmt* stmt) {
                         // Stored values lose trailing blanks before the comparison. The host
                         // matches in either case, but the port is compared as text, so 08080 does
                         // not match 8080.
                         if (upper(trimRight(columnText(stmt, 0))) == host && trimRight(columnText(stmt, 1)) == port)
                             rows.push_back(Row{columnText(stmt, 2), columnText(stmt, 3)});
                     });
    const std::vector<Column> columns{textResultColumn("DATA_SOURCE", 128), textResultColumn("PROPERTIES", 4000)};
    replyCatalogResult(job, call, request, columns, rows, reply);
}

} // namespace kvhost
