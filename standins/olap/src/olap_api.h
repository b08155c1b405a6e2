// The client API of the OLAP server as this stand-in answers it: status
// codes, handles, the init record and the fixed record layouts of the lists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvolap {

using Status = std::int32_t;
using Handle = std::uint32_t;
using MessageFunction = std::int32_t (*)(void* userContext, std::int32_t number, std::uint16_t level,
                                         const char* logText, const char* messageText);

struct InitRecord {
    std::uint32_t version;
    void* userContext;
    std::uint16_t maxHandles;
    std::uint32_t maxBuffer;
    const char* localPath;
    const char* messageFile;
    void* allocFunction;
    void* reallocFunction;
    void* freeFunction;
    MessageFunction messageFunction;
    const char* helpFile;
    void* reserved;
};

// Names sit in fixed fields; a name that fills its field has no terminator.
constexpr std::size_t kAppNameSize = 9;
constexpr std::size_t kDbNameSize = 9;
constexpr std::size_t kAliasNameSize = 31;
constexpr std::size_t kUserRecordSize = 234;
constexpr std::size_t kServerNameSize = 32;

struct DatabaseRecord {
    char application[kAppNameSize];
    char database[kDbNameSize];
};
static_assert(sizeof(DatabaseRecord) == 18);

// Status numbers the stand-in gives of itself.
enum : Status {
    kOk = 0,
    kBadHandle = 1051001,
    kNoServer = 1051002,
    kTooManyHandles = 1051003,
    kNoActiveDatabase = 1051004,
    kNoSuchDatabase = 1051005,
    kNoSuchMember = 1051006,
    kBadQuery = 1051007,
    kNotSupported = 1051008,
    kFixtureError = 1051009,
};

// The level of the stand-in's own failures.
constexpr std::uint16_t kErrorLevel = 4;

} // namespace kvolap
