// The state behind the exchange calls: instances, their string and data
// handles, their services and conversations, and the registry that finds them.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kvdde/Ddeml.h"
#include "Wire.h"

struct KvDdeString {
    DWORD instance;
    std::string text;
    int references = 1;
};

struct KvDdeData {
    DWORD instance;
    std::vector<BYTE> bytes;  // always followed by one zero byte beyond size()
    std::string item;
    UINT format = 0;
    bool appOwned = false;
    DWORD Size() const { return static_cast<DWORD>(bytes.size() - 1); }
};

struct KvDdeConv {
    DWORD instance;
    int fd = -1;
    bool client = false;
    bool dead = false;
    bool blocked = false;      // callbacks held back (CBR_BLOCK or EC_DISABLE)
    bool inCallback = false;
    std::string service, topic;
    kvdde::FrameReader reader;
    std::set<std::pair<std::string, UINT>> links;  // advised items, lower case
    std::deque<kvdde::Message> queue;              // transactions held back
    ULONG_PTR user = 0;
    std::uint32_t awaited = 0;  // the id of the reply a client call waits for
    bool replied = false;
    kvdde::Message reply;
};

namespace kvdde {

struct Instance {
    DWORD id = 0;
    PFNCALLBACK callback = nullptr;
    DWORD flags = 0;
    UINT lastError = DMLERR_NO_ERROR;
    int poller = -1;  // epoll over every socket below and the wake-up descriptor
    int wake = -1;    // eventfd: held-back work waits
    bool allBlocked = false;
    std::uint32_t nextId = 0;
    std::map<std::string, int> services;  // lower-case name -> listening socket
    std::map<std::string, std::string> paths;
    std::map<int, FrameReader> pending;   // accepted sockets awaiting a connect
    std::vector<std::unique_ptr<KvDdeConv>> conversations;
    std::vector<KvDdeConv*> ended;        // disconnect notices to deliver
    std::map<std::string, std::unique_ptr<KvDdeString>> strings;

    HSZ MakeString(const std::string& text);
    void FreeString(HSZ hsz);
    void Watch(int fd);
    void Unwatch(int fd);
    void Wake();
    KvDdeConv* ByDescriptor(int fd);
    void Destroy(KvDdeConv* conversation);
};

std::string Lower(std::string text);

// Registry of live objects, so that stale handles are refused rather than used.
Instance* FindInstance(DWORD id);
DWORD AddInstance(std::unique_ptr<Instance> instance);
std::unique_ptr<Instance> RemoveInstance(DWORD id);
bool IsLive(const KvDdeConv* conversation);
void SetLive(const KvDdeConv* conversation, bool live);
bool IsLive(const KvDdeData* data);
HDDEDATA NewData(DWORD instance, const BYTE* bytes, DWORD size, const std::string& item,
                 UINT format, bool appOwned);
void DeleteData(HDDEDATA data);
bool IsLive(const KvDdeString* hsz);

}  // namespace kvdde
