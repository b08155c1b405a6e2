// The schedule sheet's four pages loaded from any map, as a server's reply
// hands it over (pairs split at 0x1D): each page reads the map, shows its
// fields, reads them back and writes its keys, every one a single value of
// the map's stream. The input is the page's name, then "KEY=VALUE" fields,
// each ended by 0x1D; a key the page does not read picks one of its keys.
#include "KvlMdlrApp.h"
#include "KvlRemoteScheduleResultOptionsDlg.h"
#include "KvlRemoteScheduleSchedule.h"
#include "KvlRemoteScheduleServer.h"
#include "KvlRemoteScheduleVariables.h"
#include "OlapReport.h"
#include "ScheduleDefinition.h"

#include <CDataExchange.h>
#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlObject.h>
#include <DulSqlParser.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvlSilentModeMgr.h>
#include <PVAPIKeys.h>

#include <QApplication>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<const char*>;
using K = PVAPIKeys;

const Keys kScheduleKeys = {K::INST_NAME,   K::REFOBJ_NAME,  K::FREQ,
                            K::DATE,        K::TIME,         K::DAY_OF_WEEK,
                            K::DAY_OF_MONTH, K::DISABLE_ON_ERROR, K::ENABLED};
const Keys kServerKeys = {K::HOST_NAME,     K::PVX_USER,        K::PVX_PWD,       K::LOAD_SRC_DSN,
                          K::ODBC_USER,     K::ODBC_PWD,        K::JDE_LIBRARYLIST, K::LOAD_OLAP_UID,
                          K::LOAD_OLAP_PWD, K::LOAD_OLAP_SERVER, K::PVX_SERVER};
const Keys kVariableKeys = {"R", "A", "D", "r"};
const Keys kResultKeys = {"instID",          K::SAVE_HEADINGS,  K::APPLY_EDIT_MASKS, K::OUTPUT_DETAILS_ONLY,
                          K::INCLUDE_SUMMARY_TEXT, K::OUTPUT_PRINTER, K::OUTPUT_FORMAT,  K::PVX_SERVER_DST,
                          K::PVX_USER_DST,   K::PVX_PWD_DST,    K::PVX_SERVER,       K::PVX_USER,
                          K::PVX_PWD,        K::OUTPUT_FILE,    K::REFOBJ_NAME,      "Metadata"};

// A query with a list, a number and a date variable, made once.
struct Query {
    DulDataSourceManager sources{"ORVEL", "4.0", 0, "", 6000, 0, "", 0};
    DulVariableManager globals{&sources}, locals{&sources};
    DulSqlParser parser{SqlDialect(3)};
    std::unique_ptr<DulSelectStatement> statement;

    Query()
    {
        locals.AddVariable(new DulVariable("&R", SqlVarChar, ListOfValues));
        locals.AddVariable(new DulVariable("&A", SqlInteger, OneValue));
        locals.AddVariable(new DulVariable("&D", SqlDate, OneValue));
        DulSqlObject::InitializeClassObjects(&parser, &sources, &globals);
        statement = std::make_unique<DulSelectStatement>(&locals, &globals, &sources);
        statement->SetText("SELECT REGION FROM SALES WHERE REGION IN (&R) AND AMOUNT > &A AND SOLD > &D");
        CObArray variables;
        statement->GetVariables(variables);
        if (variables.GetSize() != 3)
            std::abort();
    }
};

Query* TheQuery = nullptr;

// Fields "KEY=VALUE" ended by 0x1D; the first field names the page.
std::vector<std::string> Fields(const std::string& input)
{
    std::vector<std::string> fields;
    size_t at = 0;
    while (at <= input.size()) {
        const size_t end = std::min(input.find('\x1d', at), input.size());
        fields.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

void MapOf(const std::vector<std::string>& fields, const Keys& keys, CMapStringToString& map)
{
    for (size_t i = 1; i < fields.size(); ++i) {
        const size_t equals = fields[i].find('=');
        std::string key = fields[i].substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : fields[i].substr(equals + 1);
        bool known = false;
        for (const char* k : keys)
            known = known || key == k;
        if (!known)
            key = keys[(key.empty() ? 0 : static_cast<unsigned char>(key[0])) % keys.size()];
        map.SetAt(key.c_str(), value.c_str());
    }
}

// Each key and value one item of the map's stream: no 0x1D, no empty key.
void CheckOneValuePerKey(const CMapStringToString& map)
{
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key, value;
        map.GetNextAssoc(at, key, value);
        if (key.IsEmpty() || key.Find('\x1d') >= 0 || value.Find('\x1d') >= 0)
            std::abort();
    }
}

template <class Page>
void Show(Page& page)
{
    page.UpdateData(FALSE);
    page.UpdateData(TRUE);
}

void Schedule(CMapStringToString& map, CMapStringToString& saved)
{
    KvlRemoteScheduleSchedule page;
    page.LoadFromMap(&map);
    Show(page);
    page.SaveToMap(&saved);
}

void Server(CMapStringToString& map, bool olap, CMapStringToString& saved)
{
    mdlr::OlapReport report;
    if (olap && !report.IsOpen())
        std::abort(); // the report engine must start, or the OLAP form goes untried
    CString server;
    map.Lookup(K::PVX_SERVER, server);
    KvlRemoteScheduleServer page;
    page.LoadFromMap(&map, server, olap ? nullptr : TheQuery->statement.get(), olap ? report.Report() : nullptr);
    Show(page);
    page.SaveToMap(&saved, olap);
}

void Variables(CMapStringToString& map, CMapStringToString& saved)
{
    mdlr::ApplyVariableValues(TheQuery->statement.get(), nullptr, map);
    KvlRemoteScheduleVariables page;
    page.SetDefinition(TheQuery->statement.get(), nullptr);
    page.SaveToMap(&saved);
}

void Results(CMapStringToString& map, bool query, CMapStringToString& saved)
{
    KvlRemoteScheduleResultOptionsDlg page;
    page.LoadFromMap(&map, query);
    Show(page);
    page.SaveToMap(&saved);
}

// The report engine's OLAP client: the stand-in's libraries in a folder of
// the process's own, removed when it ends.
void OlapClientFolder()
{
    namespace fs = std::filesystem;
    static const fs::path folder = fs::temp_directory_path() / ("mdlr-pages-fuzz-" + std::to_string(getpid()));
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    fs::create_directories(folder / "bin");
    fs::create_symlink(KV_OLAP_STANDIN, folder / "bin/essapin.so");
    fs::create_symlink(KV_OLAP_OUTLINE, folder / "bin/essotln.so");
    setenv("ARBORPATH", folder.c_str(), 1);
}

} // namespace

// The font library keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    OlapClientFolder();
    // No data sources, servers or settings of the machine's user.
    setenv("ODBCINI", "/dev/null", 1);
    setenv("ODBCSYSINI", "/nonexistent", 1);
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    KvlMdlrApp::Instance().InitializeApp("Fuzz", 1);
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    // A field the page refuses when read back is answered like a silent box.
    KvSetDataExchangeMessageHandler([](QWidget*, const QString&) {});
    TheQuery = new Query;
    // Kept open: the engine would unload its client with the last report, and
    // the fuzzer cannot lose a library's counters while it runs.
    static mdlr::OlapReport* const kept = new mdlr::OlapReport;
    (void)kept;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    if (input.find('\0') != std::string::npos)
        return 0;
    const std::vector<std::string> fields = Fields(input);
    static const char* const kPages[] = {"schedule", "server", "olap-server", "variables", "query-results",
                                         "report-results"};
    // A page name the mutations spoiled still picks a page.
    int page = static_cast<unsigned char>(fields[0].empty() ? 0 : fields[0][0]) % 6;
    for (int i = 0; i < 6; ++i)
        if (fields[0] == kPages[i])
            page = i;
    CMapStringToString saved;
    if (page == 0) {
        CMapStringToString map;
        MapOf(fields, kScheduleKeys, map);
        Schedule(map, saved);
    } else if (page <= 2) {
        CMapStringToString map;
        MapOf(fields, kServerKeys, map);
        Server(map, page == 2, saved);
    } else if (page == 3) {
        CMapStringToString map;
        MapOf(fields, kVariableKeys, map);
        Variables(map, saved);
    } else {
        CMapStringToString map;
        MapOf(fields, kResultKeys, map);
        Results(map, page == 4, saved);
    }
    CheckOneValuePerKey(saved);
    KvlSilentModeMgr::Instance()->ClearMessages();
    return 0;
}
