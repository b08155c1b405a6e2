// The data feed of an OLAP engine: log in to an analysis server, load a
// model, describe and restrict its columns, fetch its lookups and rows, read
// each cell. Every handle is checked against the live ones: -1 otherwise.
#include "ColumnCodes.h"
#include "DefinitionLoading.h"
#include "FeedCells.h"
#include "FeedHandles.h"
#include "KvlLookup.h"
#include "KvlMdlrApp.h"
#include "KvlModelDefn.h"
#include "MdlrExport.h"

#include <DulDataSourceManager.h>
#include <KvlPVXControlServerMgr.h>

#include <cstring>
#include <memory>

namespace {

// Calls that return a handle report failure with this pointer of value -1, not with null, so a
// caller has to compare against -1.
void* const kFailed = reinterpret_cast<void*>(-1);
const int kFeedApplicationId = 1;

} // namespace

// The server is written out before the log-in is tried. A return of -1 can therefore still leave a
// server in *server, or null when the name matches none.
KV_MDLR_EXPORT int Initialize(void** server, const char* user, const char* password, const char* serverName)
{
    KvlPVXControlServer* found = KvlPVXControlServerMgr::Instance()->ServerAt(serverName != nullptr ? serverName : "");
    if (server != nullptr)
        *server = found;
    if (found == nullptr)
        return -1;
    KvlMdlrApp& app = KvlMdlrApp::Instance();
    app.InitializeApp("Pivora", kFeedApplicationId);
    // The data sources are asked for only after a log-in that returned 0, and having none also
    // fails the call.
    if (found->Login(user, password) != 0 || app.DataSources() == nullptr)
        return -1;
    // Nobody is there to answer a connection's log-in window.
    app.DataSources()->PromptForLogin() = 0;
    // The data sources get the same user and password as the analysis server, so one log-in serves
    // both.
    app.DataSources()->SetUserPassword(user, password);
    return 0;
}

KV_MDLR_EXPORT const char* UserName(void* server, void*)
{
    KvlPVXControlServer* live = mdlr::LiveServer(server);
    // An unknown handle gives an empty string here, not null or -1.
    return live != nullptr ? live->UserName() : "";
}

KV_MDLR_EXPORT void* LoadModel(void* server, const char* name, void*, void*, void*)
{
    KvlPVXControlServer* live = mdlr::LiveServer(server);
    if (live == nullptr || name == nullptr)
        return kFailed;
    void* held = nullptr;
    // A model already listed under this name is handed out again, not loaded twice. Two loads of
    // one name share a handle, and a single FreeModel ends it for both.
    if (live->ModelList().Lookup(name, held))
        return held;
    KvlModelDefn* model = mdlr::LoadModelDefinition(*live, name);
    // The other calls accept this handle only while the model stands in a server's model list,
    // because LiveModel searches there.
    return model != nullptr ? model : kFailed;
}

KV_MDLR_EXPORT int GetColumnInfo(void*, void* model, unsigned short j, char* name, unsigned short* type,
                                 unsigned short* dataClass, char* lookup, unsigned char* flag)
{
    KvlModelDefn* live = mdlr::LiveModel(model);
    CString columnName;
    CString lookupName;
    int role = 0;
    SqlDataType sqlType = SqlAllTypes;
    // GetColumnInfo comes last in the chain, so it runs only on a live model and with every out
    // pointer given. On -1 none of the caller's values has been written.
    if (live == nullptr || name == nullptr || type == nullptr || dataClass == nullptr || lookup == nullptr ||
        flag == nullptr || !live->GetColumnInfo(j, columnName, role, sqlType, lookupName))
        return -1;
    std::strcpy(name, columnName);
    std::strcpy(lookup, lookupName);
    *flag = 1;
    *type = mdlr::TypeCodeOfRole(role);
    *dataClass = mdlr::DataClassOf(sqlType, *type);
    return 0;
}

// Answers 0 and leaves its arguments alone.
KV_MDLR_EXPORT int GetMeasuresName(void*, void*, void*) { return 0; }

KV_MDLR_EXPORT int SetColumnInfo(void*, void* model, unsigned short j, unsigned char valueType, unsigned int count,
                                 const char** values)
{
    KvlModelDefn* live = mdlr::LiveModel(model);
    // Only the low 16 bits count: 3 stays 3, while 65537 becomes 1. When this gives 0, values may
    // be null and the model receives an empty list.
    const unsigned int used = count & 0xFFFF;
    if (live == nullptr || (used > 0 && values == nullptr))
        return -1;
    CStringArray texts;
    for (unsigned int i = 0; i < used; ++i) {
        // All texts are gathered before the model is touched, so a null among them leaves the
        // column's settings as they were.
        if (values[i] == nullptr)
            return -1;
        texts.Add(values[i]);
    }
    return live->SetColumnInfo(j, valueType, texts) ? 0 : -1;
}

KV_MDLR_EXPORT void* LoadLookup(void* server, void* model, unsigned short j, unsigned short* count)
{
    KvlPVXControlServer* liveServer = mdlr::LiveServer(server);
    KvlModelDefn* liveModel = mdlr::LiveModel(model);
    CString column;
    CString lookupName;
    int role = 0;
    SqlDataType type = SqlAllTypes;
    // Only a column with role 1 goes on to a lookup. The null tests stand first because
    // GetColumnInfo is called through liveModel and its answer decides the rest.
    if (liveServer == nullptr || liveModel == nullptr || count == nullptr ||
        !liveModel->GetColumnInfo(j, column, role, type, lookupName) || role != 1)
        return kFailed;
    // The lookup is owned here and deleted on return. By then HoldData has locked the result, so
    // the handle given out has a hold of its own.
    std::unique_ptr<KvlLookup> lookup(mdlr::LoadLookupDefinition(*liveServer, lookupName, column));
    KvlLookupSourceRep* source = lookup != nullptr ? lookup->Source() : nullptr;
    // The source runs only if it validates. A missing lookup, a missing source, a failed
    // validation and a failed run all end as a null set, which the one test below covers.
    DulResultSet* set = source != nullptr && source->Validate() ? source->Run(false, 0) : nullptr;
    if (set == nullptr)
        return kFailed;
    mdlr::FeedData* data = mdlr::HoldData(set);
    *count = static_cast<unsigned short>(data->columns);
    return data;
}

KV_MDLR_EXPORT void* LoadData(void*, void* model, unsigned short* count)
{
    KvlModelDefn* live = mdlr::LiveModel(model);
    // A null count is refused before Run, so no rows are fetched for a caller who could not take
    // the answer.
    DulResultSet* set = live != nullptr && count != nullptr ? live->Run() : nullptr;
    if (set == nullptr)
        return kFailed;
    mdlr::FeedData* data = mdlr::HoldData(set);
    *count = static_cast<unsigned short>(data->columns);
    return data;
}

// Despite the name, no position is kept between calls: i is the row and j the column of the cell
// wanted.
KV_MDLR_EXPORT int GetNextString(void*, void* data, long i, long j, char* buffer)
{
    const mdlr::FeedData* live = mdlr::LiveData(data);
    return live != nullptr ? mdlr::CellText(*live, i, j, buffer) : -1;
}

KV_MDLR_EXPORT int GetNextFloat(void*, void* data, long i, long j, double* value)
{
    const mdlr::FeedData* live = mdlr::LiveData(data);
    // -1 covers three cases alike: a handle that is not held, a null value pointer and a cell
    // outside the result. A null cell is 1, so it can be told apart from them.
    return live != nullptr && value != nullptr ? mdlr::CellFloat(*live, i, j, *value) : -1;
}

KV_MDLR_EXPORT int GetNextInteger(void*, void* data, long i, long j, int32_t* value)
{
    const mdlr::FeedData* live = mdlr::LiveData(data);
    return live != nullptr && value != nullptr ? mdlr::CellInteger(*live, i, j, *value) : -1;
}

KV_MDLR_EXPORT int GetNextDate(void*, void* data, long i, long j, double* value)
{
    const mdlr::FeedData* live = mdlr::LiveData(data);
    // The pointer is tested before it is turned into a reference, as CellDate has no way to refuse
    // a null.
    return live != nullptr && value != nullptr ? mdlr::CellDate(*live, i, j, *value) : -1;
}

KV_MDLR_EXPORT int FreeData(void*, void* data)
{
    // ReleaseData takes the handle off the held ones, so freeing it again straight away gives -1
    // and does not delete twice.
    mdlr::FeedData* live = mdlr::LiveData(data);
    if (live == nullptr)
        return -1;
    mdlr::ReleaseData(live);
    return 0;
}

// A model no server holds is never followed: -1 and nothing deleted.
KV_MDLR_EXPORT int FreeModel(void* server, void* model)
{
    KvlPVXControlServer* live = mdlr::LiveServer(server);
    auto* held = static_cast<KvlModelDefn*>(model);
    // Unlike LiveModel, this asks the given server alone: a model listed under another server is
    // refused.
    if (live == nullptr || !mdlr::ServerHoldsModel(*live, held))
        return -1;
    // The list entry goes first because its key is read from the model, which is gone after the
    // delete. The entry would otherwise point to a deleted model.
    live->ModelList().RemoveKey(held->Name());
    delete held;
    return 0;
}

KV_MDLR_EXPORT int FreeAll(void* server)
{
    KvlPVXControlServer* live = mdlr::LiveServer(server);
    if (live == nullptr)
        return -1;
    // Only models end here. Results already fetched stay held until FreeData or Shutdown.
    mdlr::FreeModels(*live);
    return 0;
}

// Nothing to free; the call just reports success.
KV_MDLR_EXPORT int ROLAPFree(void*, void*) { return 0; }

// Handles still held end with the SQL objects they were made with.
KV_MDLR_EXPORT int Shutdown()
{
    // Releasing a result still calls its set and its data source, so this has to come before the
    // application is shut down.
    mdlr::ReleaseAll();
    KvlMdlrApp::Instance().ShutdownApp();
    return 0;
}
