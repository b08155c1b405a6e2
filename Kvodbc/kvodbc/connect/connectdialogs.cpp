#include "connectdialogs.h"

#include "connectcore.h"
#include "driverconnect.h"
#include "kvodbcdlg.h"
#include "languagelibrary.h"
#include "serverrequests.h"
#include "yconnect.h"
#include "yenv.h"
#include "ymsg.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* CatalogueDialogText(unsigned templateId, unsigned controlId)
{
    LanguageLibrary* library = GetLanguageLibrary();
    return library ? library->DialogText(templateId, controlId) : nullptr;
}

const char* CatalogueString(int id)
{
    LanguageLibrary* library = GetLanguageLibrary();
    return library ? library->Text(id) : nullptr;
}

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt is loaded only where it could show something.
bool DisplayPossible() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

// An entry of KVODBCDLG.so beside the driver. The module is loaded on
// first need and kept: it may have made the process's Qt application.
void* ModuleEntry(const char* name)
{
    static void* module = []() -> void* {
        std::string folder = LanguageLibrary::DriverFolder();
        if (folder.empty())
            return nullptr;
        return dlopen((folder + "KVODBCDLG.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }();
    return module ? dlsym(module, name) : nullptr;
}

// The login dialog's sign-on: the request's values with the typed user and
// password (and a new password for an expired one); the diagnostics of a
// refusal stay queued for the dialog.
int SignOn(DriverConnectRequest& r, const char* user, const char* password, const std::string& newPassword)
{
    r.fields.user = user;
    r.fields.password = password;
    const ConnectFields& f = r.fields;
    SQLRETURN result = ConnectToDataSource(
        r.hdbc, {f.dataSource, f.user, f.password, f.application, f.version, newPassword, f.namedDriver});
    YConnect* now = LookUpAgain(r.hdbc, r.connection);
    r.connection = now ? now : r.connection;
    if (result == SQL_ERROR || result == SQL_INVALID_HANDLE)
        return 0;
    r.newPassword = newPassword;
    r.state |= DriverConnectRequest::kConnectedByDialog;
    return 1;
}

int SignOnFromDialog(void* context, const char* user, const char* password)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    return SignOn(r, user, password, r.newPassword);
}

int ChangePasswordFromDialog(void* context, const char* user, const char* password, const char* newPassword)
{
    return SignOn(*static_cast<DriverConnectRequest*>(context), user, password, newPassword);
}

// The next queued diagnostic of the request's connection, as SQLError gives it.
const char* NextConnectionDiagnostic(YConnect& connection, long* native)
{
    static thread_local char text[512];
    std::unique_ptr<YMsg> record(connection.Env()->TakeFor(&connection));
    if (!record)
        return nullptr;
    char state[6] = "00000";
    int32_t code = 0;
    record->GetDiagnostic(state, &code, text, sizeof text);
    if (native)
        *native = code;
    return text;
}

const char* NextDiagnostic(void* context, long* native)
{
    return NextConnectionDiagnostic(*static_cast<DriverConnectRequest*>(context)->connection, native);
}

const KvoDlgTexts kTexts = {CatalogueDialogText, CatalogueString};

DialogEnd EndOf(int end)
{
    switch (end) {
    case KVODLG_NOT_SHOWN: return DialogEnd::NotShown;
    case KVODLG_OK: return DialogEnd::Ok;
    case KVODLG_CANCEL: return DialogEnd::Cancel;
    default: return DialogEnd::Failed;
    }
}

DialogEnd RunLogin(DriverConnectRequest& r)
{
    auto run = reinterpret_cast<KvoDlgRunLoginFn>(ModuleEntry(KVODLG_RUN_LOGIN));
    if (run == nullptr)
        return DialogEnd::NotShown;
    KvoDlgLogin login{};
    login.dataSource = r.fields.dataSource.c_str();
    std::snprintf(login.user, sizeof login.user, "%s", r.fields.user.c_str());
    std::snprintf(login.password, sizeof login.password, "%s", r.fields.password.c_str());
    login.signsOnWithPassword = (r.state & DriverConnectRequest::kSignsOnWithPassword) != 0;
    login.connect = SignOnFromDialog;
    login.changePassword = ChangePasswordFromDialog;
    login.nextDiagnostic = NextDiagnostic;
    login.context = &r;
    return EndOf(run(&kTexts, &login));
}

// The libraries of the server whose names match the pattern (SQL LIKE).
ProcedureResult ListLibraries(YConnect& c, const std::string& pattern)
{
    return RunStoredProcedure(c, 845, {{LoadDriverText(880), ""}, {LoadDriverText(881), pattern}, {LoadDriverText(882), ""}});
}

// The collection drop-down: every library, its text as the description.
int FillCollectionList(void* context, void* list, KvoDlgAddEntryFn add)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    ProcedureResult listed = ListLibraries(*r.connection, "%");
    if (listed.outcome.failed())
        return 0;
    for (const auto& row : listed.rows)
        if (row.size() >= 5)
            add(list, row[1].c_str(), row[4].c_str());
    return 1;
}

int ApplyCollection(void* context, const char* value)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    r.fields.collection = value;
    return SetCurrentCollection(*r.connection, r.fields.collection) ? 1 : 0;
}

// The library-list drop-down: the lists the server offers this user.
int FillLibraryList(void* context, void* list, KvoDlgAddEntryFn add)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    ProcedureResult offered = RunStoredProcedure(*r.connection, 842, {});
    if (offered.outcome.failed())
        return 0;
    for (const auto& row : offered.rows)
        if (row.size() >= 2)
            add(list, row[0].c_str(), row[1].c_str());
    return 1;
}

int ApplyLibraryList(void* context, const char* value)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    r.fields.libraryList = value;
    return RunConnectProcedure(*r.connection, r.fields.libraryList) ? 1 : 0;
}

// The collection or library-list dialog over the request's field.
DialogEnd RunLibraryChoice(DriverConnectRequest& r, const char* entry, std::string& field,
                           int (*fill)(void*, void*, KvoDlgAddEntryFn), int (*apply)(void*, const char*))
{
    auto run = reinterpret_cast<KvoDlgRunLibraryChoiceFn>(ModuleEntry(entry));
    if (run == nullptr)
        return DialogEnd::NotShown;
    KvoDlgLibraryChoice choice{};
    std::snprintf(choice.value, sizeof choice.value, "%s", field.c_str());
    choice.fill = fill;
    choice.apply = apply;
    choice.nextDiagnostic = NextDiagnostic;
    choice.context = &r;
    DialogEnd end = EndOf(run(&kTexts, &choice));
    if (end == DialogEnd::Ok)
        field = choice.value;
    return end;
}

} // namespace

// The application's window is only tested for null: it belongs to another
// toolkit, and the dialog finds its owner through its own.
DialogEnd RunConnectDialog(int templateId, SQLHWND window, DriverConnectRequest& request)
{
    if (window == nullptr || !DisplayPossible())
        return DialogEnd::NotShown;
    switch (templateId) {
    case 1000: return RunLogin(request);
    case 1001:
        return RunLibraryChoice(request, KVODLG_RUN_COLLECTION, request.fields.collection, FillCollectionList,
                                ApplyCollection);
    case 1002:
        return RunLibraryChoice(request, KVODLG_RUN_LIBRARY_LIST, request.fields.libraryList, FillLibraryList,
                                ApplyLibraryList);
    default: return DialogEnd::NotShown;
    }
}

namespace {

const char* ConnectionLibraryList(void* context)
{
    auto& c = *static_cast<YConnect*>(context);
    return c.GetLibraryList() == 0 ? c.libraryListText.Text() : nullptr;
}

int ApplyDefaultLibrary(void* context, const char* value)
{
    return SetCurrentCollection(*static_cast<YConnect*>(context), value) ? 1 : 0;
}

const char* NextLibraryChoiceDiagnostic(void* context, long* native)
{
    return NextConnectionDiagnostic(*static_cast<YConnect*>(context), native);
}

} // namespace

// Asked for by a statement, which has no window of the application: shown
// wherever a display exists.
DialogEnd RunLibraryChoiceDialog(YConnect& connection)
{
    if (!DisplayPossible())
        return DialogEnd::NotShown;
    auto run = reinterpret_cast<KvoDlgRunDefaultLibraryFn>(ModuleEntry(KVODLG_RUN_DEFAULT_LIBRARY));
    if (run == nullptr)
        return DialogEnd::NotShown;
    KvoDlgDefaultLibrary library{};
    std::snprintf(library.value, sizeof library.value, "%s", connection.defaultCollection.Text());
    library.libraryList = ConnectionLibraryList;
    library.apply = ApplyDefaultLibrary;
    library.nextDiagnostic = NextLibraryChoiceDiagnostic;
    library.context = &connection;
    return EndOf(run(&kTexts, &library));
}
