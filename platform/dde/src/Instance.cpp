// Instances and the registry of live handles.
#include "Instance.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sys/epoll.h>
#include <unistd.h>

namespace kvdde {
namespace {

// Keeps the process-wide table of instances and the sets of live conversation, data and string
// handles. Public calls look a handle up here before dereferencing it. The lock guards the table
// and sets but not the objects, as FindInstance returns a plain pointer after releasing it. An
// Instance owns its strings and conversations and mirrors their addresses here, while data blocks
// exist on their own until DeleteData.
struct Registry {
    std::mutex lock;
    // Raised before use, so the first id is 1 and 0 can mean "not initialized" in DdeInitialize.
    DWORD lastId = 0;
    std::map<DWORD, std::unique_ptr<Instance>> instances;
    std::set<const KvDdeConv*> conversations;
    std::set<const KvDdeData*> data;
    std::set<const KvDdeString*> strings;
};

Registry& Live()
{
    // Built on first use, which avoids depending on the order in which static objects are
    // initialized.
    static Registry registry;
    return registry;
}

}  // namespace

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Instance* FindInstance(DWORD id)
{
    std::lock_guard guard(Live().lock);
    auto found = Live().instances.find(id);
    return found == Live().instances.end() ? nullptr : found->second.get();
}

DWORD AddInstance(std::unique_ptr<Instance> instance)
{
    std::lock_guard guard(Live().lock);
    DWORD id = ++Live().lastId;
    instance->id = id;
    Live().instances[id] = std::move(instance);
    return id;
}

// Ownership goes to the caller, so the instance is destroyed after the lock is released.
std::unique_ptr<Instance> RemoveInstance(DWORD id)
{
    std::lock_guard guard(Live().lock);
    auto found = Live().instances.find(id);
    if (found == Live().instances.end())
        return nullptr;
    auto instance = std::move(found->second);
    Live().instances.erase(found);
    return instance;
}

// Compares the address without reading through it, so a stale pointer may be passed.
bool IsLive(const KvDdeConv* conversation)
{
    std::lock_guard guard(Live().lock);
    return conversation && Live().conversations.count(conversation);
}

void SetLive(const KvDdeConv* conversation, bool live)
{
    std::lock_guard guard(Live().lock);
    if (live)
        Live().conversations.insert(conversation);
    else
        Live().conversations.erase(conversation);
}

bool IsLive(const KvDdeData* data)
{
    std::lock_guard guard(Live().lock);
    return data && Live().data.count(data);
}

HDDEDATA NewData(DWORD instance, const BYTE* bytes, DWORD size, const std::string& item,
                 UINT format, bool appOwned)
{
    auto data = new KvDdeData{instance, {}, item, format, appOwned};
    if (bytes)
        data->bytes.assign(bytes, bytes + size);
    else
        data->bytes.assign(size, 0);
    // The extra zero ends text data and is not counted: 3 bytes are stored as 4, and Size()
    // returns 3.
    data->bytes.push_back(0);
    std::lock_guard guard(Live().lock);
    Live().data.insert(data);
    return data;
}

void DeleteData(HDDEDATA data)
{
    {
        std::lock_guard guard(Live().lock);
        // Whoever removes the entry deletes the block, so a second call for the same handle does
        // nothing.
        if (!Live().data.erase(data))
            return;
    }
    delete data;
}

bool IsLive(const KvDdeString* hsz)
{
    std::lock_guard guard(Live().lock);
    return hsz && Live().strings.count(hsz);
}

HSZ Instance::MakeString(const std::string& text)
{
    // The key is lower case but the object keeps the spelling it was first created with.
    auto& slot = strings[Lower(text)];
    if (slot) {
        ++slot->references;
        return slot.get();
    }
    slot = std::make_unique<KvDdeString>(KvDdeString{id, text});
    std::lock_guard guard(Live().lock);
    Live().strings.insert(slot.get());
    return slot.get();
}

void Instance::FreeString(HSZ hsz)
{
    if (!hsz || --hsz->references > 0)
        return;
    {
        std::lock_guard guard(Live().lock);
        Live().strings.erase(hsz);
    }
    // Lower returns a copy, so the key outlives the string object that this erase destroys.
    strings.erase(Lower(hsz->text));
}

void Instance::Watch(int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    // The descriptor is what epoll hands back and what HandleEvent routes by.
    event.data.fd = fd;
    epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
}

void Instance::Unwatch(int fd)
{
    epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
}

// Several wake-ups before the next read merge into one event. The write fails on a full counter,
// but then the descriptor is readable already.
void Instance::Wake()
{
    std::uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
}

KvDdeConv* Instance::ByDescriptor(int fd)
{
    for (auto& conversation : conversations)
        if (conversation->fd == fd)
            return conversation.get();
    return nullptr;
}

void Instance::Destroy(KvDdeConv* conversation)
{
    if (conversation->fd >= 0) {
        Unwatch(conversation->fd);
        close(conversation->fd);
    }
    // The pending disconnect notice must go too, or DeliverHeld would use a freed pointer.
    ended.erase(std::remove(ended.begin(), ended.end(), conversation), ended.end());
    SetLive(conversation, false);
    // This frees the conversation, so the caller's pointer is invalid afterwards.
    std::erase_if(conversations, [&](auto& owned) { return owned.get() == conversation; });
}

}  // namespace kvdde
