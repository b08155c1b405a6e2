// The host's system library QSYS as the stand-in keeps it (QSYS.db in the
// data folder, listed by no catalog): the members a file has beside its own
// (FILE_MEMBERS, added by ADDPFM) and the cross-reference file of aliases
// QADBXLFI, which CREATE ALIAS and DROP ALIAS write, SYSTEM_NAMES
// (src/system_names.*), and the creators, grants and labels of tables
// (TABLE_CREATORS, TABLE_PRIVILEGES, COLUMN_LABELS).
#pragma once

#include "commands.h"
#include "sql_errors.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvhost {

class Job;
class LibraryStore;

constexpr char kSystemLibraryName[] = "QSYS";

// Makes QSYS and its tables when missing.
bool createSystemLibrary(LibraryStore& store, std::string& why);

// A file's added members: member name to text.
using AddedMembers = std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, std::string>>>;
// Every added member of the store's files, by library and file.
AddedMembers addedMembers(const LibraryStore& store);
// Whether MEMBER is a member of LIBRARY/FILE other than its own.
bool isAddedMember(const LibraryStore& store, const std::string& library, const std::string& file,
                   const std::string& member);

// The host's member-not-found error for the first LIB.FILE:MBR whose member
// the file does not have; none when every member is known.
std::optional<HostSqlError> unknownMember(Job& job, const std::string& hostSql);

// ADDPFM FILE(LIB/FILE) MBR(NAME) [TEXT('text')]: the file's rows are shared
// by all its members in the stand-in; the member is known to the catalog,
// to LIB.FILE:MBR and to CREATE ALIAS.
HostCommandOutcome addFileMember(Job& job, const std::string& file, const std::string& member,
                                 const std::string& text);

} // namespace kvhost
