/*
 * Gives a test a fixed run history to read: SetUp lets the base prepare the host, then empties the
 * trace, message and definition tables and inserts known rows one statement at a time. The two run
 * ids tie the tables together, as one id marks a run's trace rows, operations and job messages. A
 * trace row without an end time belongs to the pending run. Tests derive from the class and
 * compare what the dialogs show with these literals, so changing a time, a count or a text here
 * changes the values expected there.
 */
#pragma once
// The run history's tests: on the sets' stand-in, a finished and a pending
// run of set Daily (12) with two definitions (30, 31) and a build plan (40),
// their operations and job messages in TRACE1-TRACE3 and JOBMSGS.
#include "HostContainers.h"

class HostRunHistory : public HostContainers {
protected:
  // Both ids are 32 hex digits, so 16 bytes once SetUp wraps them as X'...' literals. They stay in
  // upper case because a test compares them with the text HEX() returns.
  static constexpr const char* kFinished = "00112233445566778899AABBCCDDEEFF";
  static constexpr const char* kPending = "FFEEDDCCBBAA99887766554433221100";

  void SetUp() override {
    HostContainers::SetUp();
    // Skipping in the base's SetUp returns from that function alone, so without this check the
    // statements below would still be sent.
    if (IsSkipped()) return;
    const std::string a = std::string("X'") + kFinished + "'", b = std::string("X'") + kPending + "'";
    // The deletes come first so that the inserts are the tables' whole content. Set 20 shares the
    // finished run's id, which lets a test tell deleting by set from deleting by run. Statement 3
    // of definition 30 has run mode -1: the operations shown leave it out, yet its counts belong
    // to the totals, 10 + 5 + 1 = 16 fetched and 9 + 4 + 1 = 14 inserted.
    for (const std::string& sql : std::vector<std::string>{"DELETE FROM KESTROVA.TRACE1", "DELETE FROM KESTROVA.TRACE2",
        "DELETE FROM KESTROVA.TRACE3", "DELETE FROM KESTROVA.JOBMSGS", "DELETE FROM KESTROVA.STMTDEF",
        "DELETE FROM KESTROVA.ELRDEF",
        "INSERT INTO KESTROVA.TRACE1 VALUES (" + a + ", 12, '2026-06-01-10.00.00.000000', '2026-06-02-12.03.04.000000')",
        "INSERT INTO KESTROVA.TRACE1 VALUES (" + b + ", 12, '2026-06-03-09.00.00.000000', NULL)",
        "INSERT INTO KESTROVA.TRACE1 VALUES (" + a + ", 20, '2026-06-01-10.00.00.000000', '2026-06-01-11.00.00.000000')",
        "INSERT INTO KESTROVA.TRACE2 VALUES (" + a + ", 12, '2026-06-01-10.00.00.000000', '2026-06-02-12.03.04.000000',"
        " 0, 'It''s done:\ttab\nline')",
        "INSERT INTO KESTROVA.TRACE2 VALUES (" + a + ", 30, '2026-06-01-10.00.01.000000', '2026-06-01-10.05.01.000000',"
        " -1, 'Alpha failed')",
        "INSERT INTO KESTROVA.TRACE2 VALUES (" + a + ", 31, '2026-06-01-10.05.02.000000', '2026-06-01-10.05.02.500000',"
        " 2, NULL)",
        "INSERT INTO KESTROVA.TRACE2 VALUES (" + a + ", 40, '2026-06-01-10.06.00.000000', '2026-06-01-10.07.00.000000',"
        " 3, 'Plan')",
        "INSERT INTO KESTROVA.TRACE2 VALUES (" + b + ", 12, '2026-06-03-09.00.00.000000', NULL, 1, 'Running')",
        "INSERT INTO KESTROVA.TRACE2 VALUES (" + b + ", 30, '2026-06-03-09.00.01.000000', NULL, 0, NULL)",
        "INSERT INTO KESTROVA.TRACE3 VALUES (" + a + ", 30, 1, '2026-06-01-10.00.01.000000',"
        " '2026-06-01-10.02.00.000000', 0, 'first', 10, 9)",
        "INSERT INTO KESTROVA.TRACE3 VALUES (" + a + ", 30, 2, '2026-06-01-10.02.00.000000',"
        " '2026-06-01-10.05.01.000000', -1, 'second', 5, 4)",
        "INSERT INTO KESTROVA.TRACE3 VALUES (" + a + ", 30, 3, '2026-06-01-10.05.01.000000',"
        " '2026-06-01-10.05.01.000000', 0, 'hidden', 1, 1)",
        "INSERT INTO KESTROVA.TRACE3 VALUES (" + a + ", 40, 1, '2026-06-01-10.06.00.000000',"
        " '2026-06-01-10.07.00.000000', 0, 'calc', 0, 0)",
        "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (30, 1, 0, 'SELECT A FROM T')",
        "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (30, 2, 0, 'DELETE FROM U')",
        "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (30, 3, -1, 'LOCK TABLE U')",
        "INSERT INTO KESTROVA.ELRDEF (SET_ID, LOAD_SEQ, DEF_TYPE, DESCRIPTION) VALUES (40, 1, 2, 'App.Db Calc Script(c)')",
        "INSERT INTO KESTROVA.JOBMSGS VALUES (" + a + ", 12, NULL, '2026-06-01-10.00.00.000000', 'KVR0001',"
        " 'Set started', 'The set started.')",
        "INSERT INTO KESTROVA.JOBMSGS VALUES (" + a + ", 30, NULL, '2026-06-01-10.00.01.000000', 'KVR0002',"
        " 'Alpha failed', 'It''s \"quoted\"\ttab\r\nnext')",
        "INSERT INTO KESTROVA.JOBMSGS VALUES (" + a + ", 30, 2, '2026-06-01-10.02.00.000000', 'KVR0003',"
        " 'Statement 2 failed', 'Statement help')",
        "INSERT INTO KESTROVA.JOBMSGS VALUES (" + a + ", 12, 1, '2026-06-01-10.06.00.000000', 'KVR0004',"
        " 'Set step', 'Step help')",
        "INSERT INTO KESTROVA.JOBMSGS VALUES (" + b + ", 12, NULL, '2026-06-03-09.00.00.000000', 'KVR0005',"
        " 'Other run', 'Other help')"})
      ASSERT_TRUE(RunOnHost(sql)) << sql;
  }
};
