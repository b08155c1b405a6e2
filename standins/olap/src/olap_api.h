// The client API of the OLAP server as this stand-in answers it: status
// codes, handles (instances, login contexts and outline queries, all 32-bit),
// the init record and the fixed record layouts of the lists.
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
constexpr std::size_t kServerFieldSize = 31;
constexpr std::size_t kMemberNameSize = 81;
constexpr std::size_t kVariableValueSize = 256;

// The longest names the server takes: as long as their fields, which they
// may fill without a terminator; members, 80 characters.
constexpr std::size_t kMaxAppName = kAppNameSize;
constexpr std::size_t kMaxAliasTable = kAliasNameSize;
constexpr std::size_t kMaxServerName = kServerFieldSize;
constexpr std::size_t kMaxMemberName = kMemberNameSize - 1;
constexpr std::size_t kMaxVariableValue = kVariableValueSize;
constexpr std::size_t kMaxUserName = kUserRecordSize;

// EssListVariables: the request, and one entry of its answer.
struct VariableRequest {
    char server[kServerFieldSize];
    char application[kAppNameSize];
    char database[kDbNameSize];
};
static_assert(sizeof(VariableRequest) == 49);
constexpr std::size_t kVariableRecordSize = sizeof(VariableRequest) + kMemberNameSize + kVariableValueSize;
static_assert(kVariableRecordSize == 386);

// EssGetDimensionInfo: name (81), a 16-bit dimension number at 81, a 32-bit
// member count at 83, the 16-bit tag at 87 (3 marks time), zeros to 96.
constexpr std::size_t kDimensionRecordSize = 96;
constexpr std::size_t kDimensionNumberAt = 81;
constexpr std::size_t kDimensionMembersAt = 83;
constexpr std::size_t kDimensionTagAt = 87;
constexpr std::uint16_t kTimeTag = 3;

// EssOtlGetEnabledDTSMembers: name (81), then a 16-bit generation.
constexpr std::size_t kSeriesRecordSize = kMemberNameSize + 2;

// What EssGetAPIVersion answers: major in the high 16 bits, minor in the low.
constexpr std::uint32_t kApiVersion = 0x000B0001;

// EssListObjects: the name in its first 9 bytes, then the 32-bit type code,
// zeros to 89.
constexpr std::size_t kObjectRecordSize = 89;
constexpr std::size_t kObjectNameSize = 9;
constexpr std::size_t kObjectTypeAt = 9;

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
    kBadQuery = 1051007,
    kNotSupported = 1051008,
    kFixtureError = 1051009,
    kBadPassword = 1051010,  // no class of its own: no password change is offered
    kNoAccess = 1051011,
    kSyntaxError = 1051012,
    kNameTooLong = 1051013,
    kNoSuchAlias = 1051014,
    kNoSuchVariable = 1051015,
    kUnknownMember = 1007035,
    kDroppedLogin = 1013095,
    kInitFault = 1030019,
    kPasswordExpired = 1051090,
    kPasswordMustChange = 1051093,
};

// The level of the stand-in's own failures.
constexpr std::uint16_t kErrorLevel = 4;

} // namespace kvolap
