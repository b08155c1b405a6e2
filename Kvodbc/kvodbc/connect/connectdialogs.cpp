#include "connectdialogs.h"

#include "connectcore.h"
#include "driverconnect.h"
#include "kvodbcdlg.h"
#include "languagelibrary.h"
#include "yconnect.h"
#include "yenv.h"
#include "ymsg.h"

#include <dlfcn.h>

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

// The login entry of KVODBCDLG.so beside the driver, loaded on first need
// and kept: the module may have made the process's Qt application.
KvoDlgRunLoginFn LoginEntry()
{
    static KvoDlgRunLoginFn entry = []() -> KvoDlgRunLoginFn {
        std::string folder = LanguageLibrary::DriverFolder();
        if (folder.empty())
            return nullptr;
        void* module = dlopen((folder + "KVODBCDLG.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return module ? reinterpret_cast<KvoDlgRunLoginFn>(dlsym(module, KVODLG_RUN_LOGIN)) : nullptr;
    }();
    return entry;
}

// The login dialog's sign-on: the request's values with the typed user and
// password; the diagnostics of a refusal stay queued for the dialog.
int SignOnFromDialog(void* context, const char* user, const char* password)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    r.fields.user = user;
    r.fields.password = password;
    const ConnectFields& f = r.fields;
    SQLRETURN result = ConnectToDataSource(
        r.hdbc, {f.dataSource, f.user, f.password, f.application, f.version, r.newPassword, f.namedDriver});
    YConnect* now = LookUpAgain(r.hdbc, r.connection);
    r.connection = now ? now : r.connection;
    if (result == SQL_ERROR || result == SQL_INVALID_HANDLE)
        return 0;
    r.state |= DriverConnectRequest::kConnectedByDialog;
    return 1;
}

// The next queued diagnostic of the request's connection, as SQLError gives it.
const char* NextDiagnostic(void* context)
{
    auto& r = *static_cast<DriverConnectRequest*>(context);
    static thread_local char text[512];
    std::unique_ptr<YMsg> record(r.connection->Env()->TakeFor(r.connection));
    if (!record)
        return nullptr;
    char state[6] = "00000";
    int32_t native = 0;
    record->GetDiagnostic(state, &native, text, sizeof text);
    return text;
}

DialogEnd RunLogin(DriverConnectRequest& r)
{
    KvoDlgRunLoginFn run = LoginEntry();
    if (run == nullptr)
        return DialogEnd::NotShown;
    KvoDlgLogin login{};
    login.dataSource = r.fields.dataSource.c_str();
    std::snprintf(login.user, sizeof login.user, "%s", r.fields.user.c_str());
    std::snprintf(login.password, sizeof login.password, "%s", r.fields.password.c_str());
    login.signsOnWithPassword = (r.state & DriverConnectRequest::kSignsOnWithPassword) != 0;
    login.connect = SignOnFromDialog;
    login.nextDiagnostic = NextDiagnostic;
    login.context = &r;
    const KvoDlgTexts texts = {CatalogueDialogText, CatalogueString};
    switch (run(&texts, &login)) {
    case KVODLG_NOT_SHOWN: return DialogEnd::NotShown;
    case KVODLG_OK: return DialogEnd::Ok;
    case KVODLG_CANCEL: return DialogEnd::Cancel;
    default: return DialogEnd::Failed;
    }
}

} // namespace

// The application's window is only tested for null: it belongs to another
// toolkit, and the dialog finds its owner through its own.
DialogEnd RunConnectDialog(int templateId, SQLHWND window, DriverConnectRequest& request)
{
    if (window == nullptr || !DisplayPossible())
        return DialogEnd::NotShown;
    // The collection and library-list dialogs are not built yet: those
    // values go to the server as given.
    return templateId == 1000 ? RunLogin(request) : DialogEnd::NotShown;
}
