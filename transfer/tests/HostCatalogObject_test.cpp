// Catalog objects on the host stand-in: new ids, attributes and names kept
// as given, rename and remove, refusals that store nothing, lying rows and
// host commands that take only system names.
#include "CCatalogObject.h"
#include "HostCatalog.h"
#include "RunLog.h"

#include <DulConnection.h>
#include <KvlMessageBox.h>
#include <mfc/KvHooks.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <clocale>

#include <sql.h>
#include <sqlext.h>

namespace {

// Another editor's save under way: a job of its own holding the id cursor
// of the object table until it commits.
class HeldIdCursor {
public:
  // Opens a connection separate from the editor's, since a lock held by the editor's own job would
  // not make it wait.
  HeldIdCursor() {
    SQLAllocEnv(&m_env);
    SQLAllocConnect(m_env, &m_dbc);
    const std::string connect = "DSN=Transfer Source;UID=ADMIN;PWD=SECRET1";
    // The chain stops at the first step that fails, so m_locked is true only once the row with the
    // highest id has been fetched through the update cursor and its id read.
    m_locked = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0,
                                              nullptr, SQL_DRIVER_NOPROMPT)) &&
               // The driver's security check off, as the editor has it.
               SQL_SUCCEEDED(SQLSetConnectOption(m_dbc, 1616, 1)) &&
               SQL_SUCCEEDED(SQLSetConnectOption(m_dbc, SQL_AUTOCOMMIT, 0)) &&
               SQL_SUCCEEDED(SQLAllocStmt(m_dbc, &m_cursor)) &&
               Run(m_cursor, "select OBJECTID from KESTROVA.OBINST order by OBJECTID desc for update of TYPE") &&
               SQL_SUCCEEDED(SQLFetch(m_cursor)) &&
               SQL_SUCCEEDED(SQLGetData(m_cursor, 1, SQL_C_LONG, &m_highest, 0, nullptr));
  }
  // Handles are given back from the inside out: the statement, the connection, then the
  // environment, as ODBC requires.
  ~HeldIdCursor() {
    SQLFreeStmt(m_cursor, SQL_DROP);
    SQLDisconnect(m_dbc);
    SQLFreeConnect(m_dbc);
    SQLFreeEnv(m_env);
  }
  bool Locked() const { return m_locked; }
  // Means something only when Locked is true; otherwise it may still be the initial 0.
  SQLINTEGER Highest() const { return m_highest; }
  // Stores its own object with the next id and commits, letting the lock go.
  bool CommitNext() {
    // The insert needs a statement of its own, because m_cursor still has its result open and with
    // it the lock.
    SQLHSTMT insert = SQL_NULL_HSTMT;
    // Takes the id the waiting editor would otherwise have got: with 40 as the highest, this
    // object becomes 41 and the waiting one must become 42.
    const std::string sql = "insert into KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) values (" +
                            std::to_string(m_highest + 1) + ", 1, 'Other editor')";
    const bool done = SQL_SUCCEEDED(SQLAllocStmt(m_dbc, &insert)) && Run(insert, sql);
    SQLFreeStmt(insert, SQL_DROP);
    // As an editor's save ends: the id cursor closed, then the commit.
    SQLFreeStmt(m_cursor, SQL_CLOSE);
    // The commit runs only if the insert worked. With a connection handle given, SQLTransact ends
    // the transaction of that connection alone.
    return done && SQL_SUCCEEDED(SQLTransact(SQL_NULL_HENV, m_dbc, SQL_COMMIT));
  }

private:
  static bool Run(SQLHSTMT statement, const std::string& sql) {
    return SQL_SUCCEEDED(SQLExecDirect(statement, (SQLCHAR*)sql.c_str(), SQL_NTS));
  }

  SQLHENV m_env = SQL_NULL_HENV;
  SQLHDBC m_dbc = SQL_NULL_HDBC;
  SQLHSTMT m_cursor = SQL_NULL_HSTMT;
  SQLINTEGER m_highest = 0;
  bool m_locked = false;
};

// The message box handler is a plain function pointer and cannot carry an object, so it reaches
// the lock and the list of questions through these globals.
HeldIdCursor* g_held = nullptr;
std::vector<std::string> g_questions;

// Asked whether to go on waiting: the other editor commits, then Yes.
int CommitThenWait(LPCTSTR text, UINT, UINT) {
  g_questions.push_back(text);
  // Answers No when the commit fails, so that the save gives up and the test fails instead of
  // waiting on a lock that stays.
  return g_held->CommitNext() ? IDYES : IDNO;
}

class HostCatalogObject : public HostCatalog {};

// Ids come from the highest stored one plus one, with 1 as the start when the table has no rows.
TEST_F(HostCatalogObject, NewObjectsTakeOneOnAnEmptyCatalogThenTheHighestPlusOne) {
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST"));
  Connect();
  CCatalogObject set;
  set.m_nType = CCatalogObject::DistributionSet;
  set.m_strName = "Nightly";
  ASSERT_TRUE(SaveObject(set)) << Log();
  EXPECT_EQ(set.m_nObjectId, 1);
  // The save has cleared the New flag; only Enabled is left.
  EXPECT_EQ(set.m_nFlags, CCatalogObject::Enabled);
  CCatalogObject plan;
  // Left without a name on purpose: it is stored as "Essbase Build Plan 2", made from its id.
  plan.m_nType = CCatalogObject::BuildPlan;
  ASSERT_TRUE(SaveObject(plan)) << Log();
  EXPECT_EQ(plan.m_nObjectId, 2);
  EXPECT_EQ(HostRows("SELECT OBJECTID, TYPE, OBJECTNAME, ENABLED FROM KESTROVA.OBINST ORDER BY 1"),
            (std::vector<std::string>{"1|2|Nightly|1", "2|6|Essbase Build Plan 2|1"}));
  // The lone row belongs to the set; saving the plan by itself files it nowhere and gives it no
  // schedule row either.
  EXPECT_EQ(HostRows("SELECT CONTAINER_ID, OBJECTID, SERIAL FROM KESTROVA.OBORG"),
            (std::vector<std::string>{"NULL|1|Y"}));
  EXPECT_EQ(HostRows("SELECT OBJECTID, SCHEDULE_ENTRY, JOB_NAME FROM KESTROVA.JOBSCHED"),
            (std::vector<std::string>{"1|      |KVFRNT    "}));
  EXPECT_EQ(Log().find("ERROR"), std::string::npos);
}

// Numbers written the same under a locale with a decimal comma.
class GermanNumbers {
public:
  // The old name is copied into a string before the change, as the text setlocale returns may be
  // overwritten by the next call. If the German locale is not installed, setlocale changes
  // nothing.
  GermanNumbers() : m_previous(setlocale(LC_NUMERIC, nullptr)) { setlocale(LC_NUMERIC, "de_DE.utf8"); }
  ~GermanNumbers() { setlocale(LC_NUMERIC, m_previous.c_str()); }

private:
  std::string m_previous;
};

TEST_F(HostCatalogObject, NamesAttributesAndVersionComeBackAsGiven) {
  Connect();
  // In force until the test ends, so both saving and loading run under it. Numbers formatted by
  // the C library would then read 3,15, which SQL does not take as one number.
  GermanNumbers numbers;
  CCatalogObject object;
  object.m_strName = "x'; DROP TABLE OBINST --";
  object.m_dVersion = 3.15;
  object.m_mapAttributes.SetAt("JOBD_LIBRARY", "It's");
  object.m_mapAttributes.SetAt("SRC_DBMS_NAME", "a'); DROP TABLE T --");
  object.m_mapAttributes.SetAt("TGT_DBMS_NAME", "tab\there");
  ASSERT_TRUE(SaveObject(object)) << Log();
  // The first pass reads 3.15 and saves it again; the second reads that 3.15 and saves 123.0,
  // which the last load after the loop checks. So a fraction and a whole number both go through a
  // save of an object that was loaded.
  for (double version : {3.15, 123.0}) {
    std::unique_ptr<CCatalogObject> read(CCatalogObject::LoadObject(m_connection, object.m_nObjectId));
    EXPECT_EQ(read->m_strName, object.m_strName);
    EXPECT_EQ(read->m_nFlags, CCatalogObject::Enabled);
    EXPECT_EQ(read->m_dVersion, object.m_dVersion);
    // Three of the seven were set above; the other four come from the object itself, among them
    // ERRORTERM and JOBD_NAME.
    EXPECT_EQ(read->m_mapAttributes.GetCount(), 7);
    for (const char* keyword : {"ERRORTERM", "JOBD_NAME", "JOBD_LIBRARY", "SRC_DBMS_NAME", "TGT_DBMS_NAME"})
      EXPECT_EQ(read->Attribute(keyword), object.Attribute(keyword)) << keyword;
    // A later save keeps the version whole.
    read->m_dVersion = version;
    ASSERT_TRUE(SaveObject(*read)) << Log();
    // Keeps the expected object in step with what was just stored, for the comparison in the next
    // pass.
    object.m_dVersion = version;
  }
  std::unique_ptr<CCatalogObject> last(CCatalogObject::LoadObject(m_connection, object.m_nObjectId));
  EXPECT_EQ(last->m_dVersion, 123.0);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(HostCatalogObject, RenameTakesTheNameAtOnceAndRemoveLeavesNoRow) {
  Connect();
  CCatalogObject set;
  set.m_nType = CCatalogObject::DistributionSet;
  set.m_strName = "Before";
  ASSERT_TRUE(SaveObject(set)) << Log();
  // Rename writes to the host by itself: the new name is read back below without any save in
  // between.
  ASSERT_TRUE(set.Rename(m_connection, "After 'it'"));
  EXPECT_EQ(set.m_strName, "After 'it'");
  EXPECT_TRUE(set.m_nFlags & CCatalogObject::InstanceChanged);
  EXPECT_EQ(HostRows("SELECT OBJECTNAME FROM KESTROVA.OBINST WHERE OBJECTID = " + std::to_string(set.m_nObjectId)),
            std::vector<std::string>{"After 'it'"});
  // A name the host's column does not take: the host's message, the name kept.
  EXPECT_FALSE(set.Rename(m_connection, CString(std::string(129, 'N').c_str())));
  // The name in memory changes only when the host has taken the new one.
  EXPECT_EQ(set.m_strName, "After 'it'");
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith("[Kestrova][KVODBC][Host]")) << messages[0].toStdString();

  // Seven rows before the removal, so that the empty list after it proves something.
  ASSERT_EQ(RowsOf(set.m_nObjectId).size(), 7u);
  EXPECT_TRUE(set.Remove(m_connection));
  EXPECT_EQ(RowsOf(set.m_nObjectId), std::vector<std::string>{});
}

TEST_F(HostCatalogObject, ObjectsAreListedByTheirUpperCasedName) {
  // Sets stored by other tests would appear in the list too, so they are removed first.
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST WHERE TYPE = 2"));
  Connect();
  for (const char* name : {"beta", "Alpha", "GAMMA"}) {
    CCatalogObject set;
    set.m_nType = CCatalogObject::DistributionSet;
    set.m_strName = name;
    ASSERT_TRUE(SaveObject(set)) << Log();
  }
  CStringArray names;
  CDWordArray ids;
  ASSERT_TRUE(CCatalogObject::LoadObjectList(m_connection, names, ids, CCatalogObject::DistributionSet));
  ASSERT_EQ(names.GetSize(), 3);
  // Plain ASCII order would put GAMMA before beta; comparing the upper-cased names puts it last.
  EXPECT_EQ(names[0] + "," + names[1] + "," + names[2], "Alpha,beta,GAMMA");
  // Ids must move with their names. Saved in the order beta, Alpha, GAMMA they are n, n+1 and n+2,
  // so the last listed, GAMMA, is one above the first listed, Alpha.
  EXPECT_EQ(ids[2], ids[0] + 1);
}

TEST_F(HostCatalogObject, APlainUsersSaveIsRefusedAndTheObjectStaysNew) {
  // Counted before the refused save, as the number of objects depends on the tests that ran
  // earlier.
  const std::vector<std::string> before = HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST");
  Connect("PLAIN", "SECRET2");
  CCatalogObject set;
  set.m_nType = CCatalogObject::DistributionSet;
  set.m_strName = "Refused";
  EXPECT_FALSE(SaveObject(set));
  // No id may stay in the object after the rollback, or the next save would take it for a stored
  // one.
  EXPECT_EQ(set.m_nObjectId, -1);
  EXPECT_EQ(set.m_nFlags, CCatalogObject::Enabled | CCatalogObject::New);
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST"), before);
  const std::string log = Log();
  EXPECT_NE(log.find("Not authorized to object OBINST in KESTROVA"), std::string::npos) << log;
}

TEST_F(HostCatalogObject, TheHighestIdAtTheTopOfItsRangeFailsANewSave) {
  // The largest signed 32-bit value: adding one would overflow, so the save has to stop before it
  // inserts anything.
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME) VALUES (2147483647, 1, 'Top')"));
  Connect();
  CCatalogObject object;
  object.m_strName = "Wrapped";
  EXPECT_FALSE(SaveObject(object));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"No object id is left for a new object."});
  EXPECT_EQ(HostRows("SELECT OBJECTID FROM KESTROVA.OBINST WHERE OBJECTNAME = 'Wrapped'"),
            std::vector<std::string>{});
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST WHERE OBJECTID = 2147483647"));
}

TEST_F(HostCatalogObject, AStoredValueLongerThanItsFieldFailsTheLoadNamingIt) {
  Connect();
  CCatalogObject object;
  object.m_strName = "Lying";
  ASSERT_TRUE(SaveObject(object)) << Log();
  const std::string id = std::to_string(object.m_nObjectId);
  // The keyword has 21 characters, which the host's column takes but the editor's field does not.
  // It is inserted directly, past the editor's own save.
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.OBATR VALUES (" + id + ", NULL, 'KEYWORD_OF_21_LETTERS', 'x')"));
  CCatalogObject read;
  // Load is called on an object made by hand, so it is marked as stored and given the id itself,
  // which also lets the test see the return value.
  read.m_nFlags &= ~CCatalogObject::New;
  read.m_nObjectId = object.m_nObjectId;
  EXPECT_FALSE(read.Load(m_connection));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{QString("The stored value in OBATR (OBJECTID = %1), column 1, is "
                                                         "longer than its field and was not loaded:\nKEYWORD_OF_21_"
                                                         "LETTERS").arg(id.c_str())});
}

TEST_F(HostCatalogObject, HostCommandsTakeOnlySystemNamesElseNothingRuns) {
  // In each case one value would break out of its place in the command: a closing bracket, a slash
  // with a blank, or a quote. The message has to name that value.
  Connect();
  struct {
    const char* jobName;
    const char* jobd;
    const char* library;
    const char* refused;
  } cases[] = {
      {"X) OBJID(5", "*USRPRF", "", "X) OBJID(5"},
      {"KVFRNT", "Q/J B", "", "Q/J B"},
      {"KVFRNT", "QBATCH", "K'X", "K'X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    CCatalogObject set;
    set.m_nType = CCatalogObject::DistributionSet;
    // No set is stored under this id for the test; Submit has to refuse the names before the id
    // matters.
    set.m_nObjectId = 5;
    set.m_strJobName = c.jobName;
    set.m_mapAttributes.SetAt("JOBD_NAME", c.jobd);
    set.m_mapAttributes.SetAt("JOBD_LIBRARY", c.library);
    EXPECT_FALSE(CCatalogObject::Submit(m_connection, &set));
    EXPECT_EQ(TakeMessages(), std::vector<QString>{QString("'%1' is not a name the host accepts in a command. "
                                                           "Nothing was run.").arg(c.refused)});
  }
  // The log spans all three cases, so no command was sent for any of them, not even for the parts
  // that were valid.
  EXPECT_EQ(Log().find("sp_execute_command"), std::string::npos);
}

// The days are a bit mask starting with Monday as 1, so Tuesday is 2, Saturday 32 and the whole
// week 0x7F. The monthly kind is 0 for the first day, 1 for the last and 2 for the day given in
// dayOfMonth.
struct ScheduleCase {
  const char* name;
  int frequency, days, monthlyKind, dayOfMonth;
  CalendarDay today;
  const char* onceDate;
  const char* storedDate;  // column 4 of the host's schedule row
};

// A monthly day becomes the next date that has it, today included. Day 10 on 15 December goes to
// 10 January of the next year, on the 10th it stays that day, and day 31 in April goes to 31 May,
// since April has only 30 days.
const ScheduleCase kHostSchedules[] = {
    {"weekly all", 1, 0x7F, 0, 0, {2026, 6, 1}, "", "*NONE"},
    {"weekly none", 1, 0, 0, 0, {2026, 6, 1}, "", "*NONE"},
    {"weekly Tuesday and Saturday", 1, 2 | 32, 0, 0, {2026, 6, 1}, "", "*NONE"},
    {"once", 0, 0, 0, 0, {2026, 6, 1}, "2027-03-04", "2027-03-04"},
    {"monthly first", 2, 0, 0, 0, {2026, 6, 1}, "", "*MONTHSTR"},
    {"monthly last", 2, 0, 1, 0, {2026, 6, 1}, "", "*MONTHEND"},
    {"day 10 on 15 December", 2, 0, 2, 10, {2026, 12, 15}, "", "2027-01-10"},
    {"day 10 on the 10th", 2, 0, 2, 10, {2026, 12, 10}, "", "2026-12-10"},
    {"day 31 on 15 April", 2, 0, 2, 31, {2027, 4, 15}, "", "2027-05-31"},
};

TEST_F(HostCatalogObject, SchedulesAreSavedReadBackAndRemovedWithTheirSet) {
  Connect();
  for (const ScheduleCase& c : kHostSchedules) {
    SCOPED_TRACE(c.name);
    CCatalogObject set;
    set.m_nType = CCatalogObject::DistributionSet;
    set.m_strName = c.name;
    set.m_nFrequency = c.frequency;
    set.m_nDays = c.days;
    set.m_nMonthlyKind = c.monthlyKind;
    set.m_nDayOfMonth = c.dayOfMonth;
    set.m_strOnceDate = c.onceDate;
    set.m_strTime = "10:30:00";
    // The date is passed in, so the expected dates do not depend on the day the test runs.
    ASSERT_TRUE(SaveObjectOn(set, c.today)) << Log();
    // Copied, because it is needed to look for the entry after the set is removed.
    const CString entry = set.m_strScheduleEntry;
    const std::vector<std::string> rows = ScheduleRows(entry);
    // One entry gives three rows, and the middle one, marked S, holds the schedule itself.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(0, 2), "S|");
    EXPECT_NE(rows[1].find("|" + std::string(c.storedDate)), std::string::npos) << rows[1];

    std::unique_ptr<CCatalogObject> read(CCatalogObject::LoadObject(m_connection, set.m_nObjectId));
    EXPECT_EQ(read->m_strScheduleEntry, entry);
    EXPECT_EQ(read->m_nFrequency, c.frequency);
    EXPECT_EQ(read->m_nDays, c.days);
    EXPECT_EQ(read->m_strTime, "10:30:00");
    // The date and the monthly fields are compared only for the frequency that uses them.
    if (c.frequency == CCatalogObject::Once) { EXPECT_EQ(read->m_strOnceDate, c.onceDate); }
    if (c.frequency == CCatalogObject::Monthly) {
      EXPECT_EQ(read->m_nMonthlyKind, c.monthlyKind);
      EXPECT_EQ(read->m_nDayOfMonth, c.dayOfMonth);
    }
    // Removed through the loaded object, not the one that was saved, so the entry name read from
    // the catalog must be good enough to delete the schedule on the host.
    EXPECT_TRUE(read->Remove(m_connection));
    EXPECT_EQ(ScheduleRows(entry), std::vector<std::string>{});
    EXPECT_EQ(RowsOf(set.m_nObjectId), std::vector<std::string>{});
  }
  const std::string log = Log();
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

TEST_F(HostCatalogObject, ARolledBackSaveTakesItsNewScheduleEntryBack) {
  Connect();
  CCatalogObject set;
  set.m_nType = CCatalogObject::DistributionSet;
  set.m_strName = "Weekly";
  set.m_nFrequency = CCatalogObject::Weekly;
  set.m_nDays = 1;
  ASSERT_TRUE(SaveObject(set)) << Log();
  // The entry of the first, successful save; the failed one must leave it in the object, on the
  // host and in the catalog.
  const CString stored = set.m_strScheduleEntry;
  // The attribute insert after the schedule call fails: the host's column
  // takes no keyword that long.
  set.m_mapAttributes.SetAt(CString(std::string(31, 'K').c_str()), "x");
  EXPECT_FALSE(SaveObject(set));
  EXPECT_EQ(set.m_strScheduleEntry, stored);
  CString next;
  // Entries are six-digit numbers handed out in order, so after 000012 the failed save would have
  // made 000013. That one has to be gone.
  next.Format("%06d", atoi(stored) + 1);
  EXPECT_EQ(ScheduleRows(next), std::vector<std::string>{});
  // The old entry still has its three rows, so the rollback removed only the new one and the old
  // one had not been deleted too early.
  EXPECT_EQ(ScheduleRows(stored).size(), 3u);
  EXPECT_EQ(HostRows("SELECT SCHEDULE_ENTRY FROM KESTROVA.JOBSCHED WHERE OBJECTID = " +
                     std::to_string(set.m_nObjectId)),
            std::vector<std::string>{std::string(stored)});
}

TEST_F(HostCatalogObject, RunningASetReachesTheHostAsOneSbmrx) {
  Connect();
  CCatalogObject set;
  set.m_nType = CCatalogObject::DistributionSet;
  set.m_strName = "Run now";
  set.m_strScheduleEntry = CCatalogObject::kNoEntry;
  ASSERT_TRUE(SaveObject(set)) << Log();
  ASSERT_TRUE(CCatalogObject::RunObject(m_connection, set.m_nObjectId)) << Log();
  std::vector<std::string> commands;
  for (const std::string& call : HostRows("{call SP_PROCEDURE_CALLS}"))
    if (call.find("|SP_EXECUTE_COMMAND|") != std::string::npos) commands.push_back(call.substr(call.rfind('|') + 1));
  // The set names neither job nor job description, so KVFRNT and *USRPRF are the defaults.
  // Comparing the whole list also shows that the command went out just once.
  EXPECT_EQ(commands, std::vector<std::string>{"'KESTROVA/SBMRX OBJNAME(*OBJID) OBJID(" +
                                               std::to_string(set.m_nObjectId) + ") JOBNAME(KVFRNT) JOBD(*USRPRF)'"});
}

TEST_F(HostCatalogObject, ASaveWaitingForAnotherEditorsIdLockAsksWhetherToWait) {
  Connect();
  // Taken after the editor has connected, so that only the save runs into the lock.
  HeldIdCursor held;
  ASSERT_TRUE(held.Locked());
  CCatalogObject declined;
  const std::vector<std::string> before = HostRows("SELECT COUNT(*), MAX(OBJECTID) FROM KESTROVA.OBINST");
  // With No the save is given up: nothing is stored and the object keeps -1 and its New flag,
  // while the other job still holds the lock.
  AnswerMessages({IDNO});
  EXPECT_FALSE(SaveObject(declined));
  EXPECT_EQ(HostRows("SELECT COUNT(*), MAX(OBJECTID) FROM KESTROVA.OBINST"), before);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"A timeout has occurred while saving this distribution.  Do you "
                                                 "want to continue waiting?"});
  EXPECT_EQ(declined.m_nObjectId, -1);
  EXPECT_TRUE(declined.m_nFlags & CCatalogObject::New);

  g_held = &held;
  // Replaces the canned answers, as the lock has to be released at the moment the question is
  // asked.
  const KvMessageBoxHandler previous = KvSetMessageBoxHandler(&CommitThenWait);
  CCatalogObject waited;
  waited.m_strName = "Waited";
  const bool saved = SaveObject(waited);
  // Put back before the fatal check below; otherwise a failure would leave a handler in place that
  // uses a lock object already destroyed.
  KvSetMessageBoxHandler(previous);
  g_held = nullptr;
  ASSERT_TRUE(saved) << Log();
  EXPECT_EQ(g_questions.size(), 1u);
  // The other editor took the highest id plus one while this save waited, so plus two shows that
  // the id was read anew after the wait and not kept from before.
  EXPECT_EQ(waited.m_nObjectId, held.Highest() + 2);
  EXPECT_EQ(HostRows("SELECT OBJECTNAME FROM KESTROVA.OBINST WHERE OBJECTID > " + std::to_string(held.Highest()) +
                     " ORDER BY OBJECTID"),
            (std::vector<std::string>{"Other editor", "Waited"}));
}

// The question as the user sees it, for a picture: No leaves the object new.
TEST_F(HostCatalogObject, TheLockQuestionShowsInABox) {
  Connect();
  HeldIdCursor held;
  ASSERT_TRUE(held.Locked());
  // Shows a real message box in place of the handler the tests otherwise use.
  const KvMessageBoxHandler previous = KvSetMessageBoxHandler(&KvlShowMessageBox);
  std::vector<QString> shown;
  // The box blocks SaveObject until it is closed, so the answer has to be set up beforehand. The
  // callback passes over windows that are not message boxes.
  ModalAnswers answer([&shown](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box == nullptr) return;
    shown.push_back(box->text());
    SaveWindowPicture(box, "message_16912");
    if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
  });
  CCatalogObject declined;
  EXPECT_FALSE(SaveObject(declined));
  KvSetMessageBoxHandler(previous);
  // The single entry also shows that the question is not asked again after No.
  EXPECT_EQ(shown, std::vector<QString>{"A timeout has occurred while saving this distribution.  Do you want to "
                                        "continue waiting?"});
  EXPECT_TRUE(declined.m_nFlags & CCatalogObject::New);
}

}  // namespace
