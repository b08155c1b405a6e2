// The driver loaded by dlopen, without the Driver Manager: a Java side with
// a class missing, and a VM that the program started before the driver came.
// Each suite runs in a process of its own (one VM per process).
#include <jni.h>
#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>
#include <odbcinst.h>

#include "modal_watch.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The driver library and the entry points the suites here call, found by name at run time, so each
// call goes straight into the library. The object owns the library handle: a pointer taken from
// it, here or by a later dlsym on lib, must not be called after the object is gone.
struct Driver {
    void* lib = nullptr;
    decltype(&SQLAllocHandle) alloc = nullptr;
    decltype(&SQLGetDiagRec) diagRec = nullptr;
    decltype(&SQLDriverConnect) driverConnect = nullptr;
    decltype(&SQLExecDirect) execDirect = nullptr;
    decltype(&SQLFetch) fetch = nullptr;
    decltype(&SQLGetData) getData = nullptr;

    explicit Driver(const std::string& path)
    {
        // RTLD_NOW resolves the library's undefined symbols at once, so a missing one fails here
        // and not in a later call. RTLD_LOCAL keeps the driver's ODBC names from serving symbol
        // lookups of libraries loaded later.
        lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // After a failed load the pointers stay null. That is why the tests assert alloc before
        // they use anything else.
        if (!lib)
            return;
        alloc = reinterpret_cast<decltype(alloc)>(dlsym(lib, "SQLAllocHandle"));
        diagRec = reinterpret_cast<decltype(diagRec)>(dlsym(lib, "SQLGetDiagRec"));
        driverConnect = reinterpret_cast<decltype(driverConnect)>(dlsym(lib, "SQLDriverConnect"));
        execDirect = reinterpret_cast<decltype(execDirect)>(dlsym(lib, "SQLExecDirect"));
        fetch = reinterpret_cast<decltype(fetch)>(dlsym(lib, "SQLFetch"));
        getData = reinterpret_cast<decltype(getData)>(dlsym(lib, "SQLGetData"));
    }
    ~Driver()
    {
        if (lib)
            dlclose(lib);
    }

    // Every record of the environment, one a line.
    std::string envTexts(SQLHENV env)
    {
        std::string all;
        SQLCHAR state[6], text[2048];
        SQLINTEGER native;
        SQLSMALLINT len;
        // Records count from 1, and the loop ends at the first answer other than SQL_SUCCESS,
        // normally SQL_NO_DATA. Reading a record does not remove it, so a test may ask for the
        // texts again, as the failure messages do.
        for (SQLSMALLINT i = 1; diagRec(SQL_HANDLE_ENV, env, i, state, &native, text, sizeof text, &len) == SQL_SUCCESS; ++i)
            all += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text) + "\n";
        return all;
    }

    // Each pass overwrites the one before, so the record with the highest number is left, as its
    // native code and text without the SQLSTATE. With no records the result is empty.
    std::string lastEnvText(SQLHENV env)
    {
        std::string last;
        SQLCHAR state[6], text[2048];
        SQLINTEGER native;
        SQLSMALLINT len;
        for (SQLSMALLINT i = 1; diagRec(SQL_HANDLE_ENV, env, i, state, &native, text, sizeof text, &len) == SQL_SUCCESS; ++i)
            last = std::to_string(native) + " " + reinterpret_cast<char*>(text);
        return last;
    }
};

std::string product() { return std::string(KV_OJDBC_PRODUCT); }

// A copy of the product folder whose OJStatement class names one member
// otherwise (a name of the same length, so the class stays whole): the Java
// side then lacks that member.
std::string productRenaming(const std::string& member, const std::string& other)
{
    char tmpl[] = "/tmp/kvojdbc-member-XXXXXX";
    // mkdtemp writes the unique name into tmpl itself, which therefore has to be a writable array.
    // The caller removes the folder.
    std::string folder = mkdtemp(tmpl);
    // Only proddata is copied, because a class in it is rewritten below. The libraries are links
    // to the real product, and the class change does not touch them.
    std::string setup = "mkdir -p '" + folder + "/bin' && cp -r '" + product() + "/proddata' '" + folder + "/' && ln -s '" +
                        product() + "/bin/KVOJDBC.so' '" + folder + "/bin/KVOJDBC.so' && ln -s '" + product() +
                        "/bin/KVOJDBCBOX.so' '" + folder + "/bin/KVOJDBCBOX.so' && ln -s '" + product() + "/lib' '" +
                        folder + "/lib'";
    EXPECT_EQ(std::system(setup.c_str()), 0);
    const std::string path = folder + "/proddata/classes/com/kestrovacorp/ojdbc/OJStatement.class";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // A class file keeps a name as a two-byte length, high byte first, followed by its bytes.
    // Searching with the length finds the whole name and not a part of a longer one: "block" is
    // looked for as 00 05 and then its five letters.
    const std::string was = std::string(1, char(member.size() >> 8)) + char(member.size() & 0xFF) + member;
    const size_t at = bytes.find(was);
    EXPECT_NE(at, std::string::npos) << member;
    // Skipping two bytes leaves the length in place, so "block" becomes "blocx" still under 00 05.
    // A name of another length would shift or break the constants after it.
    if (at != std::string::npos)
        bytes.replace(at + 2, member.size(), other);
    // The temporary stream is flushed and closed at the end of this statement, so the class is
    // complete on disk before a driver loads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return folder;
}

// A private odbcinst.ini naming the driver at path.
std::string registerDriver(const std::string& path)
{
    char tmpl[] = "/tmp/kvojdbc-dl-XXXXXX";
    std::string folder = mkdtemp(tmpl);
    std::ofstream(folder + "/odbcinst.ini") << "[Kestrova ODBC New]\nDriver=" << path << "\n";
    std::ofstream(folder + "/odbc.ini") << "[MEM]\nDriver=Kestrova ODBC New\nURL=jdbc:h2:mem:dl\n";
    // The variables hold for the whole process, and the last registration wins. ODBCSYSINI names
    // the folder that holds odbcinst.ini, ODBCINI names the data source file itself.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    return folder;
}

} // namespace

// The VM start fails on the absent class. The test then follows what a program sees: an error that
// still hands out an environment to read the reason from, the same environment on the next try,
// and no connection on it.
TEST(BrokenPeers, MissingClassIsNamedAndNothingStarts)
{
    // A product folder whose classes lack Block.
    char tmpl[] = "/tmp/kvojdbc-broken-XXXXXX";
    std::string folder = mkdtemp(tmpl);
    std::string setup = "mkdir -p '" + folder + "/bin' '" + folder + "/lib' && cp -r '" + product() + "/proddata' '" + folder +
                        "/' && rm '" + folder + "/proddata/classes/com/kestrovacorp/ojdbc/Block.class' && ln -s '" +
                        product() + "/bin/KVOJDBC.so' '" + folder + "/bin/KVOJDBC.so' && ln -s '" + product() +
                        "/bin/KVOJDBCBOX.so' '" + folder + "/bin/KVOJDBCBOX.so'";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    std::string ini = registerDriver(folder + "/bin/KVOJDBC.so");
    Driver d(folder + "/bin/KVOJDBC.so");
    ASSERT_TRUE(d.alloc) << dlerror();
    SQLHENV env = nullptr, again = nullptr;
    EXPECT_EQ(d.alloc(SQL_HANDLE_ENV, nullptr, &env), SQL_ERROR);
    EXPECT_NE(d.lastEnvText(env).find("FindClass() failed - Unable to find Java class 'com/kestrovacorp/ojdbc/Block'"),
              std::string::npos)
        << d.lastEnvText(env);
    // The second allocation answers with the environment of the first. Success here does not mean
    // that the VM runs, as the refused connection handle below shows.
    EXPECT_EQ(d.alloc(SQL_HANDLE_ENV, nullptr, &again), SQL_SUCCESS);
    EXPECT_EQ(again, env);
    SQLHDBC dbc = nullptr;
    EXPECT_EQ(d.alloc(SQL_HANDLE_DBC, env, &dbc), SQL_ERROR);
    EXPECT_NE(d.lastEnvText(env).find("not running"), std::string::npos);

    // Setup with a window shows its failures in a box, and tries the start again.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // ConfigDSN is looked up here and not in Driver, since it is a setup entry point that no other
    // test in these suites calls directly.
    auto configDsn = reinterpret_cast<BOOL (*)(HWND, WORD, LPCSTR, LPCSTR)>(dlsym(d.lib, "ConfigDSN"));
    ASSERT_TRUE(configDsn);
    // The address of window only serves as a parent handle that is not null; in ODBC a null parent
    // asks for setup without dialogs.
    int window = 0;
    for (WORD request : {WORD(7), WORD(ODBC_ADD_DSN)}) {
        QString shown;
        // The watcher has to be in place before configDsn, which does not return while its box is
        // open. It keeps the text and accepts the box, and that lets the call go on.
        kvtest::WhenModal(0, [&shown](QWidget* box) {
            shown = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        EXPECT_FALSE(configDsn(&window, request, "Kestrova ODBC New", "\0"));
        EXPECT_TRUE(shown.contains(request == 7 ? "ConfigDSN received an invalid fRequest value." : "FindClass() failed"))
            << shown.toStdString();
    }
    std::system(("rm -rf '" + folder + "' '" + ini + "'").c_str());
}

// The program creates the VM first and the driver has to use it. Two rounds load the library, run
// a query and close it again, with the VM alive throughout.
TEST(JoinedVm, DriverJoinsTheProgramsVmAndSurvivesReload)
{
    // The VM's class path is fixed when it is created, so the program has to name the bridge's
    // classes and H2 here. The option points into path, which must stay unchanged until the VM
    // exists.
    std::string path = "-Djava.class.path=" + product() + "/proddata/classes:" + product() + "/lib/h2.jar";
    JavaVMOption option {};
    option.optionString = path.data();
    JavaVMInitArgs args {JNI_VERSION_1_2, 1, &option, JNI_FALSE};
    JavaVM* vm = nullptr;
    JNIEnv* jenv = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&jenv), &args), JNI_OK);
    std::string ini = registerDriver(product() + "/bin/KVOJDBC.so");
    SQLHENV first = nullptr;
    for (int round = 0; round < 2; ++round) {
        Driver d(product() + "/bin/KVOJDBC.so");
        ASSERT_TRUE(d.alloc);
        SQLHENV env = nullptr;
        SQLHDBC dbc = nullptr;
        SQLHSTMT stmt = nullptr;
        ASSERT_EQ(d.alloc(SQL_HANDLE_ENV, nullptr, &env), SQL_SUCCESS) << d.lastEnvText(env);
        if (round == 0)
            first = env;
        // The environment is not freed at the end of a round, only the statement and the
        // connection are. The handle from round 0 can therefore be compared with the one given
        // after the reload.
        EXPECT_EQ(env, first) << "a reloaded driver keeps its environment";
        ASSERT_EQ(d.alloc(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
        // Without a buffer for the completed string the connect succeeds with information.
        ASSERT_TRUE(SQL_SUCCEEDED(
            d.driverConnect(dbc, nullptr, (SQLCHAR*)"DSN=MEM;UID=sa", SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
        ASSERT_EQ(d.alloc(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
        ASSERT_EQ(d.execDirect(stmt, (SQLCHAR*)"SELECT 40 + 2, X'0102030405', 'ab'", SQL_NTS), SQL_SUCCESS);
        ASSERT_EQ(d.fetch(stmt), SQL_SUCCESS);
        SQLINTEGER v = 0;
        SQLLEN ind = 0;
        EXPECT_EQ(d.getData(stmt, 1, SQL_C_LONG, &v, 0, &ind), SQL_SUCCESS);
        EXPECT_EQ(v, 42);
        // The length-prefixed forms, which the Driver Manager does not pass on.
        unsigned char tiny[1] = {0xEE}, pre[10] = {}, wide[10] = {};
        EXPECT_EQ(d.getData(stmt, 2, -3, tiny, 1, &ind), SQL_SUCCESS_WITH_INFO);
        EXPECT_EQ(tiny[0], 0xEE) << "a buffer shorter than its prefix gets nothing";
        EXPECT_EQ(d.getData(stmt, 3, -9, wide, sizeof wide, &ind), SQL_SUCCESS);
        EXPECT_EQ(d.getData(stmt, 2, -3, pre, sizeof pre, &ind), SQL_SUCCESS);
        // The five bytes 01 to 05 follow a two-byte length, low byte first. The prefix takes
        // pre[0] and pre[1], the data pre[2] to pre[6], so the last byte, 5, is in pre[6].
        EXPECT_EQ(pre[0] | pre[1] << 8, 5);
        EXPECT_EQ(pre[6], 5);
        // The wide form counts bytes and not characters: "ab" is two characters of two bytes, so
        // the prefix is 4 and the letters begin at offsets 2 and 4.
        EXPECT_EQ(wide[0], 4);
        EXPECT_EQ(wide[2], 'a');
        EXPECT_EQ(wide[4], 'b');
        // Every function id is answered; what the driver leaves out is reported so.
        auto functions = reinterpret_cast<decltype(&SQLGetFunctions)>(dlsym(d.lib, "SQLGetFunctions"));
        // In this form the answer is a bit map with one bit per function id, which SQL_FUNC_EXISTS
        // reads.
        SQLUSMALLINT all[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
        EXPECT_EQ(functions(dbc, SQL_API_ODBC3_ALL_FUNCTIONS, all), SQL_SUCCESS);
        EXPECT_TRUE(SQL_FUNC_EXISTS(all, SQL_API_SQLFETCH));
        EXPECT_FALSE(SQL_FUNC_EXISTS(all, SQL_API_SQLNUMPARAMS));
        EXPECT_FALSE(SQL_FUNC_EXISTS(all, SQL_API_SQLGETCONNECTOPTION));
        for (int id : {SQL_API_SQLCANCEL, SQL_API_SQLPUTDATA, SQL_API_SQLTABLES, 9999}) {
            // The start value 77 is neither SQL_TRUE nor SQL_FALSE, so an answer that was never
            // written would show. An id no function has, 9999, also succeeds and is answered with
            // SQL_FALSE.
            SQLUSMALLINT answer = 77;
            EXPECT_EQ(functions(dbc, static_cast<SQLUSMALLINT>(id), &answer), SQL_SUCCESS);
            EXPECT_EQ(answer, id == SQL_API_SQLTABLES ? SQL_TRUE : SQL_FALSE) << id;
        }
        // Called directly, a function left out answers with its record and no older one.
        auto cancel = reinterpret_cast<decltype(&SQLCancel)>(dlsym(d.lib, "SQLCancel"));
        // This cut read is here for the record it leaves on the statement. SQLCancel has to clear
        // it, so its own record is number 1 and asking for number 2 gives SQL_NO_DATA.
        EXPECT_EQ(d.getData(stmt, 3, -3, tiny, 1, &ind), SQL_SUCCESS_WITH_INFO);
        EXPECT_EQ(cancel(stmt), SQL_ERROR);
        SQLCHAR state[6] = {}, text[256] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        EXPECT_EQ(d.diagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, text, sizeof text, &len), SQL_SUCCESS);
        EXPECT_STREQ(reinterpret_cast<char*>(state), "IM001");
        EXPECT_STREQ(reinterpret_cast<char*>(text), "The OJDBC driver does not support the SQLCancel function.");
        EXPECT_EQ(d.diagRec(SQL_HANDLE_STMT, stmt, 2, state, &native, text, sizeof text, &len), SQL_NO_DATA);
        auto freeHandle = reinterpret_cast<decltype(&SQLFreeHandle)>(dlsym(d.lib, "SQLFreeHandle"));
        freeHandle(SQL_HANDLE_STMT, stmt);
        freeHandle(SQL_HANDLE_DBC, dbc);
    }
    std::system(("rm -rf '" + ini + "'").c_str());
}

// The method table stops at the first member the Java side lacks and names
// it; the field table is looked up all the same, so a missing method is the
// only report. A missing field is reported after every method was found.
void expectOnlyReport(const std::string& member, const std::string& other, const std::string& report)
{
    const std::string folder = productRenaming(member, other);
    const std::string ini = registerDriver(folder + "/bin/KVOJDBC.so");
    Driver d(folder + "/bin/KVOJDBC.so");
    ASSERT_TRUE(d.alloc) << dlerror();
    SQLHENV env = nullptr;
    EXPECT_EQ(d.alloc(SQL_HANDLE_ENV, nullptr, &env), SQL_ERROR);
    // The texts of all records are compared as one string, so a second report fails the check just
    // as a wrong first one does.
    EXPECT_EQ(d.envTexts(env), "08001 [Kestrova Corporation][Kestrova ODBC New][Kestrova ODBC New]" + report + "\n");
    std::system(("rm -rf '" + folder + "' '" + ini + "'").c_str());
}

// Renaming the last row of the method table makes the lookup pass the rows before it. Both names
// have twelve letters, as productRenaming needs.
TEST(MissingMethod, TheLastMethodRowIsNamedAndTheFieldsAreStillFound)
{
    expectOnlyReport("freshDiagRec", "freshDiagRex",
                     "initFunctionTable() failed - Unable to find instance method 'freshDiagRec' with method "
                     "signature '(Ljava/lang/String;ILjava/lang/String;)V' in class 'com/kestrovacorp/ojdbc/OJStatement'.");
}

// The methods are left whole here, so the lookup gets as far as the fields. A report about a
// method instead would fail the exact comparison.
TEST(MissingField, AMissingFieldIsNamedAfterEveryMethodWasFound)
{
    expectOnlyReport("block", "blocx",
                     "initFunctionTable() failed - Unable to find instance field 'block' with field signature "
                     "'Lcom/kestrovacorp/ojdbc/Block;' in class 'com/kestrovacorp/ojdbc/OJStatement'.");
}
