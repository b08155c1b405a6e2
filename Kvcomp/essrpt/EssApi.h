// The OLAP client API as the report engine calls it: the fixed layouts of
// the records it reads, and the types of the 24 entry points bound from the
// two client libraries.
#pragma once

#include <EssClientApi.h>

#include <cstddef>
#include <cstdint>

// What the outline query is opened on; the engine leaves it empty.
struct EssObjectRecord {
    EssHandle context;
    std::uint16_t type;
    const char* application;
    const char* database;
    const char* file;
};

enum : std::uint16_t { kEssMaxHandles = 200 };

// The fields of the records only the report engine reads.
namespace EssLayout {
constexpr std::size_t kServerName = 31;
constexpr std::size_t kVariableName = 81;
constexpr std::size_t kVariableValue = 256;
constexpr std::size_t kVariable = kServerName + kAppName + kDbName + kVariableName + kVariableValue;
constexpr std::size_t kDimensionTagOffset = 87; // a 16-bit field of the dimension record
constexpr std::size_t kDimensionInfoSize = kDimensionTagOffset + 2;
constexpr std::size_t kMemberName = 81;
constexpr std::size_t kTimeSeriesEntry = kMemberName + 2; // name, then a 16-bit generation
constexpr std::uint16_t kTimeDimensionTag = 3;
} // namespace EssLayout
static_assert(EssLayout::kVariable == 386);

// The request of EssListVariables: which server, application and database.
struct EssVariableRequest {
    char server[EssLayout::kServerName];
    char application[EssLayout::kAppName];
    char database[EssLayout::kDbName];
};
static_assert(sizeof(EssVariableRequest) == 49);

struct EssEntryPoints {
    // The API library's.
    EssStatus (*init)(const EssInitRecord*, EssHandle* instance);
    EssStatus (*term)(EssHandle instance);
    EssStatus (*login)(EssHandle instance, const char* server, const char* user, const char* password,
                       std::uint16_t* count, void** pairs, EssHandle* context);
    EssStatus (*loginSetPassword)(EssHandle instance, const char* server, const char* user, const char* password,
                                  const char* newPassword, std::uint16_t* count, void** pairs, EssHandle* context);
    EssStatus (*free)(EssHandle instance, void* block);
    EssStatus (*getAPIVersion)(std::uint32_t* version);
    EssStatus (*getVersion)(EssHandle context, std::int32_t* release, std::int32_t* version, std::int32_t* revision);
    EssStatus (*logout)(EssHandle context);
    EssStatus (*setActive)(EssHandle context, const char* application, const char* database, std::uint16_t* access);
    EssStatus (*getString)(EssHandle context, char** text);
    EssStatus (*queryDatabaseMembers)(EssHandle context, const char* query);
    EssStatus (*report)(EssHandle context, EssBool output, EssBool lock, const char* script);
    EssStatus (*getDimensionInfo)(EssHandle context, const char* dimension, std::uint16_t* count, void** records);
    EssStatus (*listAliases)(EssHandle context, std::uint16_t* count, void** names);
    EssStatus (*setAlias)(EssHandle context, const char* table);
    EssStatus (*listVariables)(EssHandle context, const EssVariableRequest* request, std::uint16_t* count,
                               void** variables);
    // The outline library's; the four bound but never called are kept as addresses.
    EssStatus (*otlOpenOutlineQuery)(EssHandle context, const EssObjectRecord* object, EssHandle* outline);
    EssStatus (*otlCloseOutline)(EssHandle outline);
    void* otlQueryMembers;
    void* otlFreeMembers;
    void* otlGetMemberInfo;
    void* otlGetMemberAlias;
    EssStatus (*otlGetEnabledDTSMembers)(EssHandle outline, std::uint16_t* count, void** members);
    void* otlGetDTSMemberAlias;
};
