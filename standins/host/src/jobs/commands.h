// The command kinds the host answers and their handlers. A new command is a
// handler in one of the command files and a line in findCommand.
#pragma once

#include "job.h"

namespace kvhost {

enum CommandKind : uint16_t {
    kCmdPrepare = 2,
    kCmdSetDescriptor = 4,
    kCmdFetch = 5,
    kCmdExecute = 6,
    kCmdCommit = 7,
    kCmdRollback = 8,
    kCmdSetValue = 10,
    kCmdStoredProc = 12,
    kCmdConnect = 13,
    kCmdGetValue = 14,
    kCmdInitialize = 15,
    kCmdTranslationTable = 17,
    kCmdHostCommand = 18,
    kCmdPrepareQuery = 19,
    kCmdOpenCursor = 20,
    kCmdFetchBlock = 21,
    kCmdCloseCursor = 22,
    kCmdExtStoredProc = 24,
    kCmdParseTree = 26,
    kCmdResetConnection = 27,
    kCmdPrepareStoredProc = 28,
    kCmdEndJob = 29,
};

// Session commands (session_commands.cpp).
void initializeSession(Job& job, Request& request, ReplyMessage& reply);
void setValue(Job& job, Request& request, ReplyMessage& reply);
void getValue(Job& job, Request& request, ReplyMessage& reply);
void translationTableRequest(Job& job, Request& request, ReplyMessage& reply);
void resetConnection(Job& job, Request& request, ReplyMessage& reply);
void endJob(Job& job, Request& request, ReplyMessage& reply);
void connectDatabase(Job& job, Request& request, ReplyMessage& reply);

// Host commands such as CRTLIB (host_commands.cpp).
void runHostCommand(Job& job, Request& request, ReplyMessage& reply);
// What a command did: its completion or refusal message.
struct HostCommandOutcome {
    bool ok = false;
    HostMessage message;
};
// Runs one command text as the command request does.
HostCommandOutcome runCommandText(Job& job, const std::string& text);

// SQL statements over the library databases (sql_commands.cpp).
void prepareStatement(Job& job, Request& request, ReplyMessage& reply);
void setDescriptor(Job& job, Request& request, ReplyMessage& reply);
void openCursor(Job& job, Request& request, ReplyMessage& reply);
void fetchRows(Job& job, Request& request, ReplyMessage& reply);
void executeStatement(Job& job, Request& request, ReplyMessage& reply);
void closeCursor(Job& job, Request& request, ReplyMessage& reply);
void commitWork(Job& job, Request& request, ReplyMessage& reply);
void rollbackWork(Job& job, Request& request, ReplyMessage& reply);

// The host column of an upper-case declared SQL type such as DECIMAL(9,2).
Column declaredColumn(const std::string& name, const std::string& declaredType);
// The host column of result column `i` of an SQLite statement.
Column describeColumn(sqlite3_stmt* stmt, int i);
// A row of an SQLite statement's current result row.
Row statementRow(sqlite3_stmt* stmt, size_t columns);

// A prepare counted for SP_PREPARE_COUNT (statement_stats.cpp).
void countedPrepare(Job& job, Request& request, ReplyMessage& reply);

// The parse-tree exchange (parse_exchange.cpp).
void parseTreeRequest(Job& job, Request& request, ReplyMessage& reply);

} // namespace kvhost
