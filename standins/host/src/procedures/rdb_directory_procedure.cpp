// SP_DB2_DBN: the names of the relational database directory, one column, as
// a DRDA client lists the databases it may reach. A run may refuse it
// (--refuse-sp-db2-dbn), as a host without the procedure does.
#include "catalog.h"
#include "library_store.h"
#include "procedures.h"
#include "rdb_directory.h"

namespace kvhost {

void listRdbDirectory(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (job.config().refuseRdbDirectoryProcedure) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " not found.");
        return;
    }
    if (!call.parameters.empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    std::vector<Row> rows;
    for (const std::string& name : rdbDirectoryNames(LibraryStore(job.config().dataFolder)))
        rows.push_back({name});
    replyCatalogResult(job, call, request, {textResultColumn("DBXRDBN", 18)}, rows, reply);
}

} // namespace kvhost
