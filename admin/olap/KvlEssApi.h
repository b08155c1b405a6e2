#pragma once
// The OLAP client library's calls as the console makes them: status and
// handle types, the init record, the record sizes of its lists and the
// types of the fourteen entry points the console binds by name.
#include <cstddef>
#include <cstdint>

using KvlEssStatus = std::int32_t;
using KvlEssHandle = std::uint32_t;
using KvlEssMessageFn = std::int32_t (*)(void* userContext, std::int32_t number, std::uint16_t level,
                                         const char* logText, const char* messageText);

struct KvlEssInitRecord {
  std::uint32_t version;
  void* userContext;
  std::uint16_t maxHandles;
  std::uint32_t maxBuffer;
  const char* localPath;
  const char* messageFile;
  void* allocFunction;
  void* reallocFunction;
  void* freeFunction;
  KvlEssMessageFn messageFunction;
  const char* helpFile;
  void* reserved;
};

enum : std::uint32_t { kKvlEssApiVersion = 0x00050200 };
enum : std::uint16_t { kKvlEssMaxHandles = 20, kKvlEssLoginOption = 2 };

// Fixed fields of the list records; a name filling its field has no terminator.
constexpr std::size_t kKvlEssAppNameSize = 9;
constexpr std::size_t kKvlEssDbNameSize = 9;
constexpr std::size_t kKvlEssDatabaseRecordSize = kKvlEssAppNameSize + kKvlEssDbNameSize;
constexpr std::size_t kKvlEssAliasNameSize = 31;
constexpr std::size_t kKvlEssUserRecordSize = 234;
constexpr std::size_t kKvlEssServerNameSize = 32;

struct KvlEssEntries {
  KvlEssStatus (*init)(const KvlEssInitRecord*, KvlEssHandle*);
  KvlEssStatus (*term)(KvlEssHandle);
  KvlEssStatus (*autoLogin)(KvlEssHandle, char*, const char*, const char*, const char*, const char*, std::uint16_t,
                            std::uint16_t*, KvlEssHandle*);
  KvlEssStatus (*logout)(KvlEssHandle);
  KvlEssStatus (*setActive)(KvlEssHandle, const char*, const char*, std::uint16_t*);
  KvlEssStatus (*getActive)(KvlEssHandle, char**, char**, std::uint16_t*);
  KvlEssStatus (*free)(KvlEssHandle, void*);
  KvlEssStatus (*listApplications)(KvlEssHandle, std::uint16_t*, void**);
  KvlEssStatus (*listDatabases)(KvlEssHandle, const char*, std::uint16_t*, void**);
  KvlEssStatus (*listAliases)(KvlEssHandle, std::uint16_t*, void**);
  KvlEssStatus (*queryDatabaseMembers)(KvlEssHandle, const char*);
  KvlEssStatus (*getString)(KvlEssHandle, char**);
  KvlEssStatus (*listUsers)(KvlEssHandle, const char*, const char*, std::uint16_t*, void**);
  KvlEssStatus (*listGroups)(KvlEssHandle, const char*, const char*, std::uint16_t*, void**);
};
