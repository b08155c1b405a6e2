#pragma once
// The OLAP client library's calls as the console makes them: the record
// sizes of its own lists and the types of the fourteen entry points the
// console binds by name.
#include <EssClientApi.h>

#include <cstddef>
#include <cstdint>

enum : std::uint16_t { kKvlEssMaxHandles = 20, kKvlEssLoginOption = 2 };

// Fixed fields of the list records; a name filling its field has no terminator.
constexpr std::size_t kKvlEssUserRecordSize = 234;
constexpr std::size_t kKvlEssServerNameSize = 32;

struct KvlEssEntries {
  EssStatus (*init)(const EssInitRecord*, EssHandle*);
  EssStatus (*term)(EssHandle);
  EssStatus (*autoLogin)(EssHandle, char*, const char*, const char*, const char*, const char*, std::uint16_t,
                            std::uint16_t*, EssHandle*);
  EssStatus (*logout)(EssHandle);
  EssStatus (*setActive)(EssHandle, const char*, const char*, std::uint16_t*);
  EssStatus (*getActive)(EssHandle, char**, char**, std::uint16_t*);
  EssStatus (*free)(EssHandle, void*);
  EssStatus (*listApplications)(EssHandle, std::uint16_t*, void**);
  EssStatus (*listDatabases)(EssHandle, const char*, std::uint16_t*, void**);
  EssStatus (*listAliases)(EssHandle, std::uint16_t*, void**);
  EssStatus (*queryDatabaseMembers)(EssHandle, const char*);
  EssStatus (*getString)(EssHandle, char**);
  EssStatus (*listUsers)(EssHandle, const char*, const char*, std::uint16_t*, void**);
  EssStatus (*listGroups)(EssHandle, const char*, const char*, std::uint16_t*, void**);
};
