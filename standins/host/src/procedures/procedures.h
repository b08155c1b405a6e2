// Stored procedures of the host, called by name through the stored-procedure
// requests. A procedure is a handler registered in procedures.cpp.
#pragma once

#include "job.h"

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

struct ProcedureCall {
    std::string database;
    std::string collection;
    std::string name;  // upper case
    uint16_t kind = 12;    // 12 call, 24 extended call, 28 prepare
    uint16_t option = 0;   // the server statement number of kinds 24 and 28
    std::vector<std::pair<std::string, std::optional<std::string>>> parameters;  // name, value or null
};

using ProcedureHandler = void (*)(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The handler of a procedure name, null when the host has no such procedure.
ProcedureHandler findProcedure(const std::string& upperName);

// The library-list procedures (library_procedures.cpp); the catalog
// procedures are in catalog.h.
void offeredLibraryLists(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void changeLibraryList(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// SP_PARSE_SQL: hands its parameters to the client to parse (parse_exchange.cpp).
void parseSqlDemo(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// SP_PREPARE_COUNT: the job's prepares that carried a text (statement_stats.cpp).
void prepareCount(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_UNKNOWN_STATEMENTS: the requests that named a statement number the job
// did not hold, as REQUEST_KIND and STATEMENT_NUMBER rows (statement_stats.cpp).
void unknownStatements(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_DB2_DBN: the relational database directory (rdb_directory_procedure.cpp).
void listRdbDirectory(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_ECHO_VALUE: its one argument back, and whether it arrived as a null.
void echoValue(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The demo procedures over library KVDEMO (demo_procedures.cpp); null when
// the name is not one of them.
ProcedureHandler findDemoProcedure(const std::string& upperName);

// A procedure as the catalog lists it: its parameters (name, declared
// type) and, for one that gives a result set, the query that makes it.
struct ProcedureSignature {
    std::string library;
    std::string name;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> outputs;
    std::string resultQuery;
};
std::vector<ProcedureSignature> demoProcedureSignatures();

// Kinds 12, 24 and 28.
void callProcedure(Job& job, Request& request, ReplyMessage& reply);

// A result given whole in the reply of a call of `callKind`: its format and
// rows. To an extended call, which may fetch under its statement number, the
// reply also says that no rows follow, since no cursor holds any.
void replyWholeResult(uint16_t callKind, uint32_t request, const std::vector<Column>& columns,
                      const std::vector<Row>& rows, ReplyMessage& reply);
// The host's answer to a call whose arguments fit no routine of that name.
void replyWrongArguments(const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
