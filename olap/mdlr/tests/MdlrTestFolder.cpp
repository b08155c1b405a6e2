/*
 * Makes a uniquely named folder under /tmp, writes the SQLite driver and two data sources into it
 * and points the environment there, all in the constructor of one holder. Folder() keeps the
 * holder as a function-local static, so the first call does the work, later calls only return the
 * path, and the destructor deletes the folder at exit.
 */
#include "MdlrTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mdlrtest {

namespace {

const char kSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

struct FolderHolder {
    std::string path;

    FolderHolder()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char pattern[] = "/tmp/mdlr-test-XXXXXX";
        path = mkdtemp(pattern);
        std::ofstream(path + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3\nDriver=" << kSqliteDriver << "\n";
        std::ofstream(path + "/odbc.ini") << "[ModelData]\nDriver=SQLite3\nDatabase=" << path
                                          << "/model.db\n\n[OtherData]\nDriver=SQLite3\nDatabase=" << path
                                          << "/other.db\n";
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~FolderHolder() { std::filesystem::remove_all(path); }
};

} // namespace

const std::string& Folder()
{
    static FolderHolder holder;
    return holder.path;
}

std::string DatabasePath() { return Folder() + "/model.db"; }

} // namespace mdlrtest
