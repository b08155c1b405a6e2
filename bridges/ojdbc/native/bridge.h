// Process state of the bridge driver and the frame every exported function
// that reaches Java runs in.
#pragma once

#include "cells.h"
#include "kvutil.h"
#include "peertable.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#define KVOJDBC_EXPORT extern "C" __attribute__((visibility("default")))

namespace kvojdbc {

inline constexpr const char* kDriverName = "Kestrova ODBC New";
inline constexpr const char* kJdbcDriverClass = "com.kestrovacorp.jdbc.KVDriver";
// Record texts stop at this many bytes, cut between characters.
inline constexpr std::size_t kDiagTextArea = 1999;

struct NativeDiag {
    std::string state;
    int nativeError = 0;
    std::string text;
};

struct EnvRecord {
    JavaVM* vm = nullptr;
    JNIEnv* startEnv = nullptr;
    int started = 0;
    jclass classes[C_Count] {};
    jobject setupPeer = nullptr;
    jobject driverPeer = nullptr;
    jmethodID methods[M_Count] {};
    jfieldID fields[F_Count] {};
    std::vector<NativeDiag> diags;
    int pooling = 0, poolMatch = 0, odbcVersion = 3, outputNts = 1;
    int position = 0;
};

// The native side of one statement: the addresses it handed over, by
// position, and the cells of its last fetch.
struct StmtPointers {
    ptrList list;
    std::map<int, std::pair<int, int>> columns; // column: value and indicator slots
    std::map<int, std::pair<int, int>> params;
    int rowStatusSlot = 0, rowsFetchedSlot = 0;
    SQLULEN* paramsProcessed = nullptr;

    Areas areas;              // of the Java block
    std::vector<jint> layout; // of the last fetch
    Cells fetched;            // the last rowset
    Cells row;                // the current row's values for SQLGetData
    Part part;

    // Stores an address in the slot given, or a new one; gives the slot.
    int keep(int& slot, void* p);
    // The values kept for SQLGetData go: the cursor moves.
    void newRow()
    {
        row.clear();
        part = {};
    }
};

struct Process {
    std::recursive_mutex lock;
    int nesting = 0;
    ptrList list;
    std::unordered_map<void*, StmtPointers*> stmts; // by statement handle
    std::pair<void*, StmtPointers*> lastStmt;      // the last one looked up
    std::string traceFile;
    std::vector<NativeDiag> diags; // while there is no environment record
    EnvRecord* env = nullptr;
};
Process& proc();

void trace(std::string_view text);

// The calling thread's JNI environment, attached on first use; null when the
// VM is not there or the thread cannot be attached.
JNIEnv* threadEnv();
void setThreadEnv(JNIEnv* env);
void detachIfNotStarting();

// Where a diagnostic record goes.
struct Target {
    SQLSMALLINT type;
    SQLHANDLE handle;
};

// Enters the lock, finds the thread's JNI environment and opens a frame of
// local references that closes when the call returns.
class Call {
public:
    Call();
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // True when Java can be called; otherwise a record went on the
    // environment, the one place that needs no Java.
    bool ready();

    JNIEnv* env = nullptr;
    EnvRecord* rec = nullptr;
    // The first record this call posts on a statement replaces its older
    // ones: the call cleared nothing in Java before.
    bool fresh = false;

    jmethodID m(Method id) const { return rec->methods[id]; }
    jfieldID f(Field id) const { return rec->fields[id]; }
    jclass cls(Cls id) const { return rec->classes[id]; }

    // A pending Java exception becomes a record on t and is cleared; true when there was one.
    bool failed(Target t);

    jshort callS(Target t, jobject obj, Method id, ...);
    jint callI(Target t, jobject obj, Method id, bool* ok, ...);
    jobject callO(Target t, jobject obj, Method id, ...);

    jstring str(std::string_view s);
    std::string text(jstring s);
    jobjectArray strings1();
    jobjectArray objects1();

private:
    std::unique_lock<std::recursive_mutex> guard_;
    bool frame_ = false;
};

// Records: native ones for the environment, Java ones through the peers.
void postDiag(Call* call, Target t, const char* state, int nativeError, const char* component, std::string text);
void postEnvDiag(const char* state, int nativeError, std::string text);
// Clears a statement's records for a call that posted none and did not reach Java.
void dropStmtRecords(Call& c, Target t);
void clearEnvDiags();
// The environment's native records, or the process's while it has none.
std::vector<NativeDiag>& envDiags();

// A setup message: an installer error, and with a window the setup box.
void setupMessage(bool window, const std::string& text);

// The VM start; 0 or -1. With a window the failures are shown as setup messages.
int startVm(EnvRecord* rec, bool window);
EnvRecord* ensureEnvRecord(bool withPosition);

// Copy-out rules for application buffers.
struct Pair {
    const char* state;
    const char* message;
};
SQLRETURN textOut(Call& c, Target t, std::string_view data, SQLLEN length, void* buf, SQLLEN bufLen, SQLLEN* lenOut,
                  const Pair* truncation, bool lengthZeroIsNull = false, const Pair* missing = nullptr,
                  bool cutBetweenCharacters = true);
SQLRETURN binaryOut(Call& c, Target t, std::string_view data, SQLLEN length, void* buf, SQLLEN bufLen, SQLLEN* lenOut,
                    const Pair* truncation, const Pair* missing, bool wide);
SQLRETURN fixedOut(Call& c, Target t, const void* value, SQLLEN size, void* buf, SQLLEN* lenOut, const Pair* missing);

// Input text as ODBC passes it: SQL_NTS, a length, or none.
std::string inText(const SQLCHAR* text, SQLLEN length);

// odbcinst.ini and odbc.ini through the installer library.
std::string driverSetting(const char* key);
std::string dsnSetting(const std::string& dsn, const char* key);
bool writeLastUser(const std::string& dsn, const std::string& user);

// Worst of two results by rank; equal ranks keep the later.
SQLRETURN joinResults(SQLRETURN a, SQLRETURN b);


} // namespace kvojdbc
