/*
 * Stores, finds and clears logins in fixed-size records that lie one after another in shared
 * memory. The constructor opens the mutex first and the memory while holding it. Each of the set,
 * get and remove operations then takes a Lock, looks the server up and works on its record before
 * the Lock goes. If the mutex or memory could not be had, no Lock is ever held and the operations
 * return false. A record whose first byte is zero is free.
 */
#include "KvlSharedLoginInfo.h"

#include "LoginRecords.h"

#include <KvProfile.h>
#include <kvshm/RobustMutex.h>
#include <kvshm/SharedObject.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The record functions get only the start of the memory and rely on their own constants, so both
// layouts must agree.
static_assert(KvlSharedLoginInfo::kRecordSize == kvpvx::kLoginRecordSize &&
              KvlSharedLoginInfo::kRecords == kvpvx::kLoginRecords && KvlSharedLoginInfo::kNameSize == kvpvx::kLoginNameSize &&
              KvlSharedLoginInfo::kUserSize == kvpvx::kLoginUserSize);

namespace {

constexpr long kWaitMs = 1000;

// The server list's file, as a short tag: names differ only between lists.
std::string ListTag()
{
    // This is the 64-bit FNV-1a hash of the path, written as 16 hex digits plus the closing null.
    // Programs meet in the same memory only if they compute the same tag.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : KvRegistry::FilePath().toStdString())
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
    return tag;
}

bool Fits(const char* text, int size)
{
    // The strict comparison leaves room for the closing null: a name field of 101 bytes takes 100
    // characters.
    return text != nullptr && std::strlen(text) < static_cast<size_t>(size);
}

} // namespace

// Holds the mutex for one operation; after a holder died inside it, records
// it left half-written are cleared before anyone reads them.
class KvlSharedLoginInfo::Lock {
public:
    explicit Lock(KvlSharedLoginInfo& cache) : fCache(cache)
    {
        if (!cache.fMutex || !cache.fMemory)
            return;
        const auto result = cache.fMutex->Wait(kWaitMs);
        // An abandoned mutex is held just like an obtained one, so it must be released as well,
        // and the clearing runs under it.
        fHeld = result == kvshm::RobustMutex::Obtained || result == kvshm::RobustMutex::Abandoned;
        if (result == kvshm::RobustMutex::Abandoned)
            cache.ClearBroken();
    }
    ~Lock()
    {
        if (fHeld)
            fCache.fMutex->Release();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool Held() const { return fHeld; }

private:
    KvlSharedLoginInfo& fCache;
    bool fHeld = false;
};

KvlSharedLoginInfo* KvlSharedLoginInfo::Instance()
{
    static KvlSharedLoginInfo cache;
    return &cache;
}

std::string KvlSharedLoginInfo::MemoryName()
{
    return "KvlSharedLoginInfo_Data_V1." + ListTag();
}

std::string KvlSharedLoginInfo::MutexName()
{
    return "KvlSharedLoginInfo_Mutex." + ListTag();
}

KvlSharedLoginInfo::KvlSharedLoginInfo() : fMutex(kvshm::RobustMutex::OpenNamed(MutexName()))
{
    if (!fMutex)
        return;
    // If the wait fails, fMemory stays null and this process works without the cache from then on.
    const auto result = fMutex->Wait(kWaitMs);
    if (result != kvshm::RobustMutex::Obtained && result != kvshm::RobustMutex::Abandoned)
        return;
    // A new object comes zero-filled: every record free.
    fMemory = kvshm::SharedObject::Open(MemoryName(), kRecords * kRecordSize);
    if (fMemory && result == kvshm::RobustMutex::Abandoned)
        ClearBroken();
    fMutex->Release();
}

KvlSharedLoginInfo::~KvlSharedLoginInfo() = default;

char* KvlSharedLoginInfo::Record(int index) const
{
    // A record is 101 + 31 + 201 = 333 bytes, so record 2 starts at byte 666.
    return static_cast<char*>(fMemory->Address()) + index * kRecordSize;
}

int KvlSharedLoginInfo::Find(const char* server) const
{
    return kvpvx::FindLoginRecord(Record(0), server);
}

void KvlSharedLoginInfo::ClearBroken()
{
    kvpvx::ClearBrokenRecords(Record(0));
}

bool KvlSharedLoginInfo::SetLoginInfo(const char* server, const char* user, const char* password)
{
    // A cut text could sign on as another user or match another server.
    if (!Fits(server, kNameSize) || server[0] == '\0' || !Fits(user, kUserSize) || !Fits(password, kPasswordSize))
        return false;
    Lock lock(*this);
    if (!lock.Held())
        return false;
    // A record the server already has is used again, so it does not get a second one; otherwise
    // the first free record is taken.
    int index = Find(server);
    for (int i = 0; index < 0 && i < kRecords; ++i)
        if (Record(i)[0] == '\0')
            index = i;
    if (index < 0)
        return false;
    char* record = Record(index);
    // Clearing first removes the rest of a longer old text and supplies the closing nulls, which
    // the copies below leave out. The user starts at byte 101 and the password at 132.
    std::memset(record, 0, kRecordSize);
    std::memcpy(record, server, std::strlen(server));
    std::memcpy(record + kNameSize, user, std::strlen(user));
    std::memcpy(record + kNameSize + kUserSize, password, std::strlen(password));
    return true;
}

bool KvlSharedLoginInfo::GetLoginInfo(const char* server, CString& user, CString& password)
{
    if (server == nullptr)
        return false;
    Lock lock(*this);
    // Without the lock the memory is not touched, as it may be null.
    const int index = lock.Held() ? Find(server) : -1;
    if (index < 0)
        return false;
    // Both texts are copied out while the lock is still held.
    user = Record(index) + kNameSize;
    password = Record(index) + kNameSize + kUserSize;
    return true;
}

bool KvlSharedLoginInfo::RemoveLoginInfo(const char* server)
{
    if (server == nullptr)
        return false;
    Lock lock(*this);
    const int index = lock.Held() ? Find(server) : -1;
    if (index < 0)
        return false;
    // The whole record is zeroed, not just its first byte, so the password does not stay behind in
    // a free record.
    std::memset(Record(index), 0, kRecordSize);
    return true;
}
