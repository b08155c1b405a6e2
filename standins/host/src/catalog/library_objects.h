// The library objects the catalog library reads beside tables: the members
// of files, job descriptions and system values. What the user may not see is
// left out of a pattern's list and refused when it is asked for by name.
#pragma once

#include "catalog_settings.h"
#include "procedures.h"

#include <optional>
#include <string>

namespace kvhost {

// SP_MEMBERS(file, library, unused, member[, refresh token]).
void listMembers(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_LIST_OBJECTS(name, library, unused, type): job descriptions (*JOBD).
void listObjects(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// The library rows of SP_CACHE_TABLES: libraries matching the pattern (system
// or listed name) that the user may see, with the user's authority on each.
std::vector<Row> cachedLibraryRows(Job& job, const std::string& ownerPattern);
// Whether the user may name job description NAME (`*USRPRF`: the profile's own)
// in LIB (empty, *LIBL or *CURLIB: found through the library list).
bool usableJobDescription(Job& job, const std::string& name, const std::string& library);
// SP_SYSTEM_VALUES(names): one row per system value named (blanks between names).
void systemValues(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// Argument i of a call with unnamed arguments, trimmed; none when it is
// missing, null or the word NULL (a literal NULL arrives as that text).
std::optional<std::string> positionalArgument(const ProcedureCall& call, size_t i);
// A pattern argument: "%" when none or empty, else upper case.
std::string patternArgument(const ProcedureCall& call, size_t i);
// The user's authority string on an object, as the cached table lists give
// it: places 1 and 2 manage (all-object authority), 3 update, 4 and 5 read.
std::string authorityText(const Job& job, const ObjectSetting& setting);
// The same string from its inputs; a manage privilege manages as all-object authority does.
std::string authorityText(bool allObjects, bool hidden, bool mayUpdate,
                          std::optional<Privilege> privilege = std::nullopt);
// Whether the user may read table T of LIB (or, with `change`, also insert,
// update and delete) by the rights of its authority string; a hidden library
// hides its tables.
bool mayUseTable(const Job& job, const CatalogSettings& settings, const std::string& library,
                 const std::string& table, bool change);
// Changing a library (writing a file into it) takes a library neither hidden
// from the user nor closed to its changes, or all-object authority; the
// product's library only a profile that may change the product.
bool mayChangeLibrary(Job& job, const std::string& library);
// Deleting it takes that and, for a library whose creator is recorded, its
// creator or all-object authority.
bool mayDeleteLibrary(Job& job, const std::string& library);
// Whether the profile holds all-object authority.
bool hasAllObjects(const Job& job);

} // namespace kvhost
