// The exports that make, connect, log in, log off and end instances, give
// back handed-out blocks and register the message callback.
#include "ExportCall.h"
#include "FieldText.h"
#include "Library.h"

using namespace pvapi;

namespace {

// Carries an instance from creation to its end and keeps the library-wide settings. InitInstance
// makes an instance or reuses the one behind the handle and connects it; login and logoff then set
// and clear its user, and PVAPITerm removes it. Instances, the silent flag and the callback all
// live in the state Library() returns. A failed connect leaves a new instance registered and its
// handle filled in, so the caller can try again with that handle or end it.
int32_t InitInstance(const char* serverName, PVAPI_HANDLE* handle, int32_t applicationId)
{
    if (handle == nullptr)
        return PVAPI_CONNECT_FAILED;
    const std::string name = ReadRecord(serverName, PVAPI_SERVER_NAME_SIZE);
    LibraryState& library = Library();
    // *handle is read as well as written, so the caller must set it before the call. One that
    // names an instance means reconnecting it; one that names none gets a new instance and is
    // overwritten.
    TC_PVAPIInstance* instance = library.instances.Find(*handle);
    if (instance != nullptr && instance->busy)
        return PVAPI_CONNECT_FAILED;
    if (instance != nullptr) {
        instance->Connection().Disconnect();
        instance->Connection().SetWantedServer(name);
    } else {
        auto made = std::make_unique<TC_PVAPIInstance>(name);
        // The plain pointer is taken before the move; it stays good because only the ownership
        // moves, not the object.
        instance = made.get();
        *handle = library.instances.Add(std::move(made));
    }
    // While connecting, another PVAPIInit or PVAPITerm on the same handle is refused, so the
    // instance cannot be removed under this call.
    instance->busy = true;
    const int32_t result = instance->ConnectInstance(applicationId);
    instance->busy = false;
    return result;
}

} // namespace

extern "C" {

int32_t KvlPVAPIInit(const char* serverName, PVAPI_HANDLE* handle, int32_t applicationId)
{
    // The flag belongs to the library, not to one instance, and PVAPIInit leaves it as it finds
    // it.
    Library().silent = true;
    return InitInstance(serverName, handle, applicationId);
}

int32_t PVAPIInit(const char* serverName, PVAPI_HANDLE* handle)
{
    return InitInstance(serverName, handle, 1);
}

int32_t PVAPITerm(PVAPI_HANDLE handle)
{
    TC_PVAPIInstance* instance = Library().instances.Find(handle);
    if (instance == nullptr)
        return PVAPI_NO_INSTANCE;
    if (instance->busy)
        return PVAPI_SEND_FAILED;
    Library().instances.Remove(handle);
    return PVAPI_OK;
}

int32_t PVAPILogin(PVAPI_HANDLE handle, const char* userId, const char* password)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    UserContext login{ReadRecord(userId, PVAPI_USER_ID_SIZE), ReadRecord(password, PVAPI_PASSWORD_SIZE)};
    const int result = call.Request("LI", {login.user, login.password, "", "0"}, '\x02', false, -1);
    // The login is kept only once the request succeeded; after a failed attempt an earlier one
    // stays in place.
    if (result == PVAPI_OK)
        call->Login() = login;
    return result;
}

int32_t PVAPILogoff(PVAPI_HANDLE handle)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    call->Connection().CloseSockets();
    // The user is forgotten but the instance stays registered, so the handle still has to be ended
    // with PVAPITerm.
    call->Login().reset();
    return PVAPI_OK;
}

int32_t PVAPIFree(PVAPI_HANDLE handle, void* block)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    // Blocks are kept per instance, so a block must come back through the handle it was handed out
    // on.
    return call->Blocks().Free(block) ? PVAPI_OK : PVAPI_NOT_HANDED_OUT;
}

void RegisterMessageCallback(PVAPI_MESSAGE_CALLBACK callback)
{
    Library().callback = callback;
}

} // extern "C"
