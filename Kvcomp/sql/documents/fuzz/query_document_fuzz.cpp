// A query document read from any bytes in silent mode, against a SQLite
// data source set up once: the reader either restores the statement or
// refuses with the class library's exceptions; it never crashes, and the
// variables the process holds keep their values.
#include "DulDataSourceManager.h"
#include "DulSelectStatement.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"
#include "DulVariableManager.h"
#include "KvlDialogAttributes.h"
#include "KvlSerializeSelect.h"

#include <KvlSilentModeMgr.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kSource[] = "Fuzz SQLite";

// The source's folder with its ODBC settings and a table the documents
// may name; made once per run.
DulDataSourceManager& Sources()
{
    static DulDataSourceManager* manager = [] {
        char pattern[] = "/tmp/kvsql-document-fuzz-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
        std::ofstream(folder + "/odbcinst.ini")
            << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
        std::ofstream(folder + "/odbc.ini") << "[" << kSource << "]\nDriver=SQLite3\nDatabase=" << folder << "/f.db\n";
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        static DulSqlParser parser;
        DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr);
        KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
        auto* made = new DulDataSourceManager("Report", "4.5", 0, "", 30000L, 0, "", 1);
        made->SetDefaultDataSource(kSource, 0);
        return made;
    }();
    return *manager;
}

class Reader : public KvlSerializeSelect {
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DulDataSourceManager& sources = Sources();
    static DulVariableManager globals(nullptr);
    if (globals.GetVariable("Year") == nullptr) {
        auto* year = new DulVariable("&&Year", SqlInteger, OneValue);
        year->SetValue("2020");
        globals.AddVariable(year);
    }
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    DulVariableManager locals(nullptr);
    DulSelectStatement statement(&locals, &globals, &sources);
    KvlDialogAttributes attributes;
    bool changed = false, batch = false;
    try {
        CArchive ar(&file, CArchive::load);
        Reader().RestoreXml(ar, statement, changed, batch, attributes, &sources, &globals, &locals, nullptr);
    } catch (CException* e) {
        e->Delete();
    }
    KvlSilentModeMgr::Instance()->ClearMessages();
    CString year;
    globals.GetVariable("Year")->Value(year, 0, XmlValue, nullptr);
    if (year != "2020")
        std::abort();
    return 0;
}
