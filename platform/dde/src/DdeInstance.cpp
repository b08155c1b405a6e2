// Instances, string and data handles, and service names.
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "Engine.h"
#include "Socket.h"

using namespace kvdde;

namespace {

// Implements the calls that create and end an instance and manage its string handles, data handles
// and registered service names. An instance is looked up by id through FindInstance, and handles
// pass IsLive before they are dereferenced, so a stale value makes the call fail or counts as
// empty text. DdeInitialize must come first, since its id is what the other calls look up. Errors
// noted here stay in lastError until DdeGetLastError collects them.
void Fail(Instance* instance, UINT error)
{
    if (instance)
        instance->lastError = error;
}

// The services entry goes last because key may be a reference to that entry's own key, as it is
// when DdeUninitialize passes begin()->first.
bool Unregister(Instance& instance, const std::string& key)
{
    auto found = instance.services.find(key);
    if (found == instance.services.end())
        return false;
    instance.Unwatch(found->second);
    close(found->second);
    unlink(instance.paths[key].c_str());
    instance.paths.erase(key);
    instance.services.erase(found);
    return true;
}

}  // namespace

UINT DdeInitialize(DWORD* idInst, PFNCALLBACK callback, DWORD flags, DWORD)
{
    // The id must be zero on entry, so a second call with an id already in use is refused.
    if (!idInst || *idInst != 0)
        return DMLERR_INVALIDPARAMETER;
    auto instance = std::make_unique<Instance>();
    instance->callback = callback;
    instance->flags = flags;
    instance->poller = epoll_create1(EPOLL_CLOEXEC);
    instance->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Instance has no destructor that closes descriptors, so both are closed by hand; close(-1)
    // merely fails.
    if (instance->poller < 0 || instance->wake < 0) {
        close(instance->poller);
        close(instance->wake);
        return DMLERR_SYS_ERROR;
    }
    // Watching the eventfd lets Wake() end an epoll_wait that would otherwise sleep on.
    instance->Watch(instance->wake);
    *idInst = AddInstance(std::move(instance));
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD idInst)
{
    Instance* instance = FindInstance(idInst);
    if (!instance)
        return 0;
    // CloseConversation removes the entry from the vector, which is what ends this loop. No
    // disconnect callback runs for these conversations.
    while (!instance->conversations.empty())
        CloseConversation(*instance, instance->conversations.back().get());
    while (!instance->services.empty())
        Unregister(*instance, instance->services.begin()->first);
    for (auto& [fd, reader] : instance->pending)
        close(fd);
    while (!instance->strings.empty()) {
        HSZ hsz = instance->strings.begin()->second.get();
        // Forcing the count to one makes the next FreeString drop the handle, however many
        // references callers still hold.
        hsz->references = 1;
        instance->FreeString(hsz);
    }
    close(instance->wake);
    close(instance->poller);
    // The returned owner is discarded, so the instance is destroyed here. Code further up the
    // stack, such as Pump, notices through FindInstance.
    RemoveInstance(idInst);
    return 1;
}

UINT DdeGetLastError(DWORD idInst)
{
    Instance* instance = FindInstance(idInst);
    if (!instance)
        return DMLERR_DLL_NOT_INITIALIZED;
    UINT error = instance->lastError;
    // Reading the error clears it, so a second call in a row returns DMLERR_NO_ERROR.
    instance->lastError = DMLERR_NO_ERROR;
    return error;
}

HSZ DdeCreateStringHandle(DWORD idInst, const char* text, int)
{
    Instance* instance = FindInstance(idInst);
    if (!instance || !text || std::strlen(text) > kMaxName) {
        Fail(instance, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    // Texts that differ just in case share one handle: "Topic" and then "TOPIC" give the same HSZ
    // with two references, and each needs its own free.
    return instance->MakeString(text);
}

BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz)
{
    Instance* instance = FindInstance(idInst);
    if (!instance || !IsLive(hsz) || hsz->instance != idInst)
        return 0;
    instance->FreeString(hsz);
    return 1;
}

BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz)
{
    if (!FindInstance(idInst) || !IsLive(hsz) || hsz->instance != idInst)
        return 0;
    ++hsz->references;
    return 1;
}

DWORD DdeQueryString(DWORD idInst, HSZ hsz, char* buffer, DWORD size, int)
{
    if (!FindInstance(idInst) || !IsLive(hsz))
        return 0;
    DWORD length = static_cast<DWORD>(hsz->text.size());
    // With no buffer the full length is returned. Otherwise the text is cut to leave room for the
    // zero: "Prices" into 4 bytes gives "Pri" and returns 3.
    if (buffer && size > 0) {
        DWORD copied = std::min(length, size - 1);
        std::memcpy(buffer, hsz->text.data(), copied);
        buffer[copied] = '\0';
        return copied;
    }
    return length;
}

int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2)
{
    if (hsz1 == hsz2)
        return 0;
    // A handle that is not live compares as empty text.
    std::string a = IsLive(hsz1) ? Lower(hsz1->text) : std::string();
    std::string b = IsLive(hsz2) ? Lower(hsz2->text) : std::string();
    return a < b ? -1 : a > b ? 1 : 0;
}

HDDEDATA DdeNameService(DWORD idInst, HSZ service, HSZ, UINT command)
{
    Instance* instance = FindInstance(idInst);
    if (!instance)
        return nullptr;
    if (!IsLive(service) || (instance->flags & APPCMD_CLIENTONLY)) {
        Fail(instance, (instance->flags & APPCMD_CLIENTONLY) ? DMLERR_DLL_USAGE
                                                             : DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    // The lower-case key matches the lookups made when a partner connects.
    std::string key = Lower(service->text);
    if (command & DNS_UNREGISTER)
        return Unregister(*instance, key) ? reinterpret_cast<HDDEDATA>(1) : nullptr;
    // Registering a name twice is refused, as a second entry would replace the first listening
    // socket and leave it open.
    if (!(command & DNS_REGISTER) || instance->services.count(key)) {
        Fail(instance, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    std::string path = SocketPath(service->text);
    int fd = path.empty() ? -1 : Listen(path);
    if (fd < 0) {
        Fail(instance, DMLERR_SYS_ERROR);
        return nullptr;
    }
    instance->services[key] = fd;
    instance->paths[key] = path;
    instance->Watch(fd);
    // The value 1 is just a non-null success mark, not a data handle.
    return reinterpret_cast<HDDEDATA>(1);
}

HDDEDATA DdeCreateDataHandle(DWORD idInst, const BYTE* source, DWORD size, DWORD offset,
                             HSZ item, UINT format, UINT command)
{
    Instance* instance = FindInstance(idInst);
    if (!instance || size > kMaxFrame) {
        Fail(instance, DMLERR_MEMORY_ERROR);
        return nullptr;
    }
    std::string name = IsLive(item) ? item->text : std::string();
    // A null source yields a block of size zero bytes, which the caller can fill through
    // DdeAccessData.
    return NewData(idInst, source ? source + offset : nullptr, size, name, format,
                   command & HDATA_APPOWNED);
}

BYTE* DdeAccessData(HDDEDATA data, DWORD* size)
{
    if (!IsLive(data))
        return nullptr;
    if (size)
        *size = data->Size();
    // The pointer leads into the block itself and is valid until the handle is freed.
    return data->bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA data)
{
    return IsLive(data);
}

BOOL DdeFreeDataHandle(HDDEDATA data)
{
    if (!IsLive(data))
        return 0;
    DeleteData(data);
    return 1;
}

DWORD DdeGetData(HDDEDATA data, BYTE* destination, DWORD size, DWORD offset)
{
    // Refusing a larger offset keeps the subtraction below from wrapping. With 10 bytes, offset 8
    // and size 5, 2 bytes are copied.
    if (!IsLive(data) || offset > data->Size())
        return 0;
    DWORD available = data->Size() - offset;
    if (!destination)
        return available;
    DWORD copied = std::min(available, size);
    std::memcpy(destination, data->bytes.data() + offset, copied);
    return copied;
}
