// Writes request blocks as a signed-on client sends them after opening its
// first cursor, one block a file, into the folder named by the last
// argument: the seeds of the request fuzzer.
#include "commands.h"
#include "seed_requests.h"

#include <fstream>

namespace {

using kvhost_seeds::Body;

void Write(const std::string& path, const kvhost_seeds::Requests& requests)
{
    const std::vector<uint8_t> block = kvhost_seeds::Block(requests);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), block.size());
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kvhost;
    const std::string folder = argv[argc - 1];
    Write(folder + "/fetch_close", {{kCmdFetchBlock, Body().u16(1).u32(10).u16(0)},
                                    {kCmdFetch, Body().u16(1).u32(1).u16(0)},
                                    {kCmdCloseCursor, Body().u16(1)},
                                    {kCmdCommit, Body()}});
    Write(folder + "/prepare_execute",
          {{kCmdPrepare, Body().u16(2).text("UPDATE KVDEMO.ITEMS SET DESCRIPTION = 'x' WHERE ITEMNO = 10").u16(0).u16(2)},
           {kCmdExecute, Body().u16(2).u16(0)},
           {kCmdRollback, Body()}});
    Write(folder + "/values_procedure",
          {{kCmdSetValue, Body().text("COMMITLEVEL").u16(2)},
           {kCmdGetValue, Body().text("COMMITLEVEL")},
           {kCmdStoredProc, Body().text("").text("KVDEMO").text("SP_PARSE_SQL").u16(1).u16(1).text("P1").u16(0)
                                .text("select a from lib.t x")},
           {kCmdHostCommand, Body().text("CRTLIB LIB(FUZZLIB)")}});
    Write(folder + "/server_commands",
          {{kCmdHostCommand, Body().text("KVLIB/CHGSRVRDFT  DFTLIBAUT(*EXCLUDE) DFTFILAUT(*ALL) ENFKVALL(*YES) ")},
           {kCmdHostCommand, Body().text("KVLIB/SETLIBACC LIBACC( *LIBL)")}});
    // A row rule stored, and the prepare a client checks one with.
    Write(folder + "/row_rules",
          {{kCmdStoredProc, Body().text("").text("").text("SP_UPDATE_ROWPRIV").u16(1).u16(7)
                                .text("").u16(0xFFFF).u16(0).text("").u16(0xFFFF).u16(0)
                                .text("").u16(0).text("ITEMS").text("").u16(0).text("KVDEMO")
                                .text("").u16(0xFFFF).u16(0)
                                .text("").u16(0).text("\\ITEMNO\\ < 20 AND DESCRIPTION <> 'O''Brien'")
                                .text("").u16(0).text("FUZZER *PUBLIC")},
           {kCmdPrepare, Body().u16(2).text("SELECT 1 FROM \\KVDEMO\\/\\ITEMS\\ WHERE ITEMNO IN (10, 20)").u16(0).u16(2)},
           {kCmdRollback, Body()}});
    // The alias calls as the console sends them: a leading NULL, the names, then the values.
    // The first request's odd length makes the fuzzed job's user a security administrator.
    auto call = [](const std::string& name, const std::vector<std::string>& args) {
        Body b;
        b.text("").text("").text(name).u16(1).u16(uint16_t(args.size() + 1)).text("").u16(0xFFFF).u16(0);
        for (const std::string& arg : args)
            b.text("").u16(0).text(arg);
        return std::pair<uint16_t, Body>{kCmdStoredProc, b};
    };
    Write(folder + "/alias_calls",
          {{kCmdGetValue, Body().text("JOBNAME")},
           call("SP_UPDATE_OWNALIAS", {"KVDEMO", "*SY", "Demo", "The demo's library"}),
           call("SP_UPDATE_TABALIAS", {"KVDEMO", "ORDERS", "ENU", "Orders", "O'Brien"}),
           call("SP_UPDATE_COLALIAS", {"KVDEMO", "ORDERS", "QUANTITY", "ENU", "Pieces", "How", "many", "", "Count"}),
           call("SP_UPDATE_COLATTRIBUTES", {"KVDEMO", "ORDERS", "CUSTNO", "0", "Y", "N"}),
           {kCmdRollback, Body()}});
    return 0;
}
