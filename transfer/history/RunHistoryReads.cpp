/*
 * Builds the SQL for the run history, reads the rows as text and turns them into keys, names,
 * times, values and messages. The read functions go through QueryRows, which owns the statement
 * and returns no rows if it cannot be allocated or executed. Job instances and start times are
 * pasted into the SQL text, so they are checked with IsJobInstance and IsStartTime first.
 * ClearFinishedRuns is the one that changes data, and it runs in its own transaction.
 */
#include "RunHistoryReads.h"

#include "RunHistoryTexts.h"
#include "RunLog.h"
#include "StatementExecution.h"
#include "StoredValues.h"
#include "Transactions.h"
#include "TransferTexts.h"

#include <DulConnection.h>
#include <DulStatement.h>

#include <cstdlib>

namespace {

using Row = std::vector<CString>;
constexpr long kTextLength = 131;
constexpr int kNameChars = 128;
constexpr int kHelpChars = 30000;
// Room for four bytes per character and one more: 4 * 30000 + 1 = 120001.
constexpr long kHelpBytes = 4 * kHelpChars + 1;
// Stands in for a NULL status. StatusTextId has no case for it, so an ended run without a status
// gets the error text.
constexpr long kNullMark = -999999;

// Every row of the query, each column as text (NULL as an empty text, or
// the mark "\1" when asked); none when the statement fails.
std::vector<Row> QueryRows(DulConnection* connection, const CString& sql, int columns, long length = kTextLength,
                           bool markNulls = false) {
  std::vector<Row> rows;
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return rows;
  if (DulSucceeded(ExecuteSql(statement, sql))) {
    while (DulSucceeded(statement->Fetch(0))) {
      // Callers may ask for fewer columns than the query selects; trailing ones such as
      // hex(JOB_INSTANCE) or a sort key are then left unread.
      Row row(columns);
      for (int c = 0; c < columns; ++c) {
        int isNull = 0;
        // Result columns count from 1, the row's entries from 0.
        statement->GetData(c + 1, row[c], length, isNull);
        if (isNull) row[c] = markNulls ? CString("\1") : CString();
      }
      rows.push_back(row);
    }
  }
  connection->FreeStatement(statement);
  return rows;
}

// The run must have passed IsJobInstance, as the digits go into the SQL unchanged: 0A1B becomes
// X'0A1B'.
CString Literal(const RunKey& run) { return "X'" + run.instance + "'"; }

// Expects id, text and number in that order. A NULL number arrives as an empty text, which atol
// turns into 0, not into the -1 that HistoryName starts with.
std::vector<HistoryName> Names(const std::vector<Row>& rows) {
  std::vector<HistoryName> names;
  for (const Row& row : rows)
    names.push_back({std::atol(row[0]), LeftCharacters(row[1], kNameChars), std::atol(row[2])});
  return names;
}

}  // namespace

// Without a start time the runs are sorted by column 2, START_TIME, latest first, so the first row
// is the answer. "optimize for 1 row" is only a hint to the optimizer and doesn't limit the rows
// returned.
RunKey ReadRun(DulConnection* connection, long objectId, const CString& start) {
  CString sql;
  if (start.IsEmpty()) {
    sql.Format("select hex(t2.JOB_INSTANCE), t2.START_TIME, oi.OBJECTNAME from OBINST oi, TRACE2 t2 where "
               "(oi.OBJECTID = t2.OBJECTID) and oi.OBJECTID = %ld order by 2 desc optimize for 1 row", objectId);
  } else {
    // The text goes between the quotes of {ts '...'}; anything malformed ends here with an empty
    // key and no query.
    if (!IsStartTime(start)) return {};
    sql.Format("select hex(t2.JOB_INSTANCE), t2.START_TIME, oi.OBJECTNAME from OBINST oi, TRACE2 t2 where "
               "(oi.OBJECTID = t2.OBJECTID)  and t2.START_TIME = {ts '%s'} and oi.OBJECTID = %ld",
               static_cast<const char*>(start), objectId);
  }
  const std::vector<Row> rows = QueryRows(connection, sql, 2);
  if (rows.empty() || !IsJobInstance(rows[0][0]) || !IsStartTime(rows[0][1])) return {};
  return {rows[0][0], rows[0][1]};
}

std::vector<HistoryName> ReadSetNames(DulConnection* connection) {
  // translate with one argument folds to upper case, so sorting by column 4 ignores case while the
  // name keeps its own spelling. That column only serves the order and isn't read.
  return Names(QueryRows(connection,
                         "select OBJECTID, OBJECTNAME, TYPE, translate(OBJECTNAME) from OBINST where TYPE = 2 order by 4",
                         3, 4 * kNameChars + 1));
}

std::vector<HistoryName> ReadRunObjects(DulConnection* connection, const RunKey& run) {
  if (!IsJobInstance(run.instance)) return {};
  // TYPE 2 marks the sets, as in ReadSetNames, so this leaves the set's own row out of the run's
  // objects.
  return Names(QueryRows(connection,
                         "select oi.OBJECTID, oi.OBJECTNAME, oi.TYPE, t2.START_TIME, hex(t2.JOB_INSTANCE) from OBINST oi, "
                         "TRACE2 t2 where (oi.OBJECTID = t2.OBJECTID) and t2.JOB_INSTANCE = " + Literal(run) +
                             " and oi.TYPE <> 2 order by t2.START_TIME",
                         3, 4 * kNameChars + 1));
}

std::vector<HistoryName> ReadOperations(DulConnection* connection, const RunKey& run, long definitionId, long kind) {
  if (!IsJobInstance(run.instance)) return {};
  CString sql;
  // Kind 1 takes its operations from STMTDEF and shows the SQL statement as the name; other kinds
  // take them from ELRDEF and show the description. In both, the third value is SEQ_NUMBER. The
  // temporary from Literal lives until the Format call ends, so its pointer stays valid there.
  if (kind == 1)
    sql.Format("select t1.OBJECTID, t2.SQL_STMT, t1.SEQ_NUMBER, hex(t1.JOB_INSTANCE) from TRACE3 t1, STMTDEF t2 where "
               "t1.JOB_INSTANCE = %s and t1.OBJECTID = %ld and t2.RUNMODE <> -1 and t1.OBJECTID = t2.OBJECTID and "
               "t1.SEQ_NUMBER = t2.STMT_NUMBER order by t1.SEQ_NUMBER",
               static_cast<const char*>(Literal(run)), definitionId);
  else
    sql.Format("select t1.OBJECTID, t2.DESCRIPTION, t1.SEQ_NUMBER, hex(t1.JOB_INSTANCE) from TRACE3 t1, ELRDEF t2 "
               "where t1.JOB_INSTANCE = %s and t1.OBJECTID = %ld and t1.OBJECTID = t2.SET_ID and t1.SEQ_NUMBER = "
               "t2.LOAD_SEQ order by t1.SEQ_NUMBER",
               static_cast<const char*>(Literal(run)), definitionId);
  return Names(QueryRows(connection, sql, 3, 4 * kNameChars + 1));
}

std::vector<CString> ReadStartTimes(DulConnection* connection, long objectId, const RunKey* run, long operation) {
  CString sql;
  // Only a given run is checked; a null one means all runs of the object, and operation is then
  // ignored. Within a run, a negative operation selects the object's rows in TRACE2, otherwise the
  // operation's rows in TRACE3.
  if (run != nullptr && !IsJobInstance(run->instance)) return {};
  if (run == nullptr)
    sql.Format("select START_TIME from TRACE2 where OBJECTID = %ld order by START_TIME desc", objectId);
  else if (operation < 0)
    sql.Format("select START_TIME, hex(JOB_INSTANCE) from TRACE2 where JOB_INSTANCE = %s and OBJECTID = %ld order by "
               "START_TIME desc", static_cast<const char*>(Literal(*run)), objectId);
  else
    sql.Format("select START_TIME, hex(JOB_INSTANCE) from TRACE3 where JOB_INSTANCE = %s and OBJECTID = %ld and "
               "SEQ_NUMBER = %ld order by START_TIME desc", static_cast<const char*>(Literal(*run)), objectId,
               operation);
  std::vector<CString> times;
  for (const Row& row : QueryRows(connection, sql, 1)) times.push_back(row[0]);
  return times;
}

namespace {

void ReadMainRow(DulConnection* connection, const CString& sql, RunValues& values) {
  // NULLs are marked because a NULL END_TIME means the run has not ended, which must be told apart
  // from an empty text.
  const std::vector<Row> rows = QueryRows(connection, sql, 4, kTextLength, true);
  if (rows.empty()) return;
  const Row& row = rows[0];
  const bool ended = row[0] != "\1";
  // 19 characters keep the time to the second: "2024-01-02 03:04:05.678901" becomes "2024-01-02
  // 03:04:05".
  values.end = ended ? LeftCharacters(row[0], 19) : CString();
  // A NULL duration arrives as the mark, which isn't 20 digits, so the elapsed text stays empty.
  values.elapsed = ElapsedText(row[1]);
  values.status = TransferString(StatusTextId(ended, row[2] == "\1" ? kNullMark : std::atol(row[2])));
  values.note = row[3] == "\1" ? CString() : row[3];
}

}  // namespace

// Uses two queries, one for end, status and note and one for the row counts, so either part can
// stay empty without the other. wholeRun matters only without an operation: it sums the counts
// over all objects of the run instead of this one.
RunValues ReadRunValues(DulConnection* connection, const RunKey& run, long objectId, long operation, bool wholeRun) {
  RunValues values;
  if (!IsJobInstance(run.instance)) return values;
  const CString instance = Literal(run);
  CString main, counts;
  if (operation < 0) {
    // digits() gives the timestamp difference as plain digits without sign or point, the form
    // ElapsedText splits.
    main.Format("select END_TIME, digits(END_TIME - START_TIME), STATUS, ACTIVITY_NOTE, hex(JOB_INSTANCE) from TRACE2 "
                "where JOB_INSTANCE = %s and OBJECTID = %ld", static_cast<const char*>(instance), objectId);
    if (wholeRun)
      counts.Format("select sum(FETCHED), sum(INSERTED), hex(JOB_INSTANCE) from TRACE3 where JOB_INSTANCE = %s group "
                    "by JOB_INSTANCE", static_cast<const char*>(instance));
    else
      counts.Format("select sum(FETCHED), sum(INSERTED), hex(JOB_INSTANCE) from TRACE3 where JOB_INSTANCE = %s and "
                    "OBJECTID = %ld group by JOB_INSTANCE", static_cast<const char*>(instance), objectId);
  } else {
    main.Format("select END_TIME, digits(END_TIME - START_TIME), STATUS, ACTIVITY_NOTE, hex(JOB_INSTANCE) from TRACE3 "
                "where JOB_INSTANCE = %s and OBJECTID = %ld and SEQ_NUMBER = %ld",
                static_cast<const char*>(instance), objectId, operation);
    counts.Format("select FETCHED, INSERTED, hex(JOB_INSTANCE) from TRACE3 where JOB_INSTANCE = %s and OBJECTID = %ld "
                  "and SEQ_NUMBER = %ld", static_cast<const char*>(instance), objectId, operation);
  }
  ReadMainRow(connection, main, values);
  const std::vector<Row> rows = QueryRows(connection, counts, 2);
  // With "group by", a run without TRACE3 rows yields no row at all, so the counts stay empty
  // rather than zero.
  if (!rows.empty()) {
    values.fetched = rows[0][0];
    values.inserted = rows[0][1];
  }
  return values;
}

BOOL ClearFinishedRuns(DulConnection* connection, long setId) {
  DulStatement* statement = nullptr;
  if (!BeginTrans(connection)) {
    RollbackTrans(connection);
    return FALSE;
  }
  if (!DulSucceeded(connection->AllocateStatement(statement))) {
    RollbackTrans(connection);
    return FALSE;
  }
  CString sql;
  // A run that has no end time yet is kept.
  sql.Format("delete from TRACE1 where END_TIME is not null and OBJECTID = %ld", setId);
  const BOOL deleted = DulSucceeded(ExecuteSql(statement, sql));
  connection->FreeStatement(statement);
  // The statement is freed before the transaction ends either way. The comma expression rolls back
  // and then yields FALSE; otherwise the result is that of the commit.
  return deleted ? CommitTrans(connection) : (RollbackTrans(connection), FALSE);
}

std::vector<JobMessage> ReadJobMessages(DulConnection* connection, const CString& instance, long setId, bool sets,
                                        bool definitions, bool operations) {
  std::vector<JobMessage> messages;
  if (!IsJobInstance(instance)) return messages;
  // The topic filter is either empty or begins with its own " and", so it can follow the instance
  // condition directly.
  const CString sql = "select DATETIMESTAMP, MSG_ID, MSG_TEXT, MSG_HELP, hex(JOB_INSTANCE) from JOBMSGS where "
                      "JOB_INSTANCE = X'" + instance + "' " + MessageTopicFilter(sets, definitions, operations, setId) +
                      " order by 1";
  // One length serves all four columns, so it is sized for the help text, the longest one allowed
  // for.
  for (const Row& row : QueryRows(connection, sql, 4, kHelpBytes)) {
    CString summary, detail;
    summary.Format("[%s] %s", static_cast<const char*>(row[1]), static_cast<const char*>(row[2]));
    detail.Format("[%s]\r\n%s", static_cast<const char*>(row[0]),
                  static_cast<const char*>(LeftCharacters(row[3], kHelpChars)));
    messages.push_back({summary, detail});
  }
  return messages;
}
