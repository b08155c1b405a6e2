// The OLAP client library as every client of the suite sees it: status and
// handle types, the message callback, the init record and the fixed fields
// its list records share. Each client declares only the calls it binds.
#pragma once

#include <cstddef>
#include <cstdint>

using EssStatus = std::int32_t;
using EssHandle = std::uint32_t; // instance, login context and outline handles
using EssBool = std::uint16_t;
using EssMessageFn = std::int32_t (*)(void* userContext, std::int32_t number, std::uint16_t level,
                                      const char* logText, const char* messageText);

// The record EssInit reads.
struct EssInitRecord {
    std::uint32_t version;
    void* userContext;
    std::uint16_t maxHandles;
    std::uint32_t maxBuffer;
    const char* localPath;
    const char* messageFile;
    void* allocFunction;
    void* reallocFunction;
    void* freeFunction;
    EssMessageFn messageFunction;
    const char* helpFile;
    void* reserved;
};

enum : std::uint32_t { kEssApiVersion = 0x00050200 };

// Fixed fields of the records; a name that fills its field has no terminator.
namespace EssLayout {
constexpr std::size_t kAppName = 9;
constexpr std::size_t kDbName = 9;
constexpr std::size_t kLoginPair = kAppName + kDbName; // application, database
constexpr std::size_t kAliasName = 31;
} // namespace EssLayout
