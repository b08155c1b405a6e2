#pragma once
// What the member-alias dialogs send and read: the names that may go into
// CREATE ALIAS and DROP ALIAS, a member's aliases from the host's
// cross-reference file, and a library's system name from the catalog.
#include "PelExport.h"

#include <mfc/afx.h>

#include <vector>

class KvlDatasource;

// Whether a typed alias name is one SQL name of at most 64 characters: an
// ordinary one (its case kept: the host folds it) or a well-formed delimited
// one ("..." with inner quotes doubled, no control character).
PEL_EXPORT bool PelIsAliasName(const CString& name);
// A name as the host holds it, written for a statement: an ordinary upper-case
// name as it is, any other delimited with its quotes doubled.
PEL_EXPORT CString PelSqlHostName(const CString& name);

// One alias of a member: its name and library as the host holds them.
struct PelMemberAlias {
  CString name, library;
};
// The aliases naming LIB/FILE(MEMBER), all system names, each sent as one
// literal. False when the statement could not run.
PEL_EXPORT bool PelReadMemberAliases(KvlDatasource& datasource, const CString& library, const CString& file,
                                     const CString& member, std::vector<PelMemberAlias>& aliases);
// The system name of the library named exactly so (its listed or its system
// name, any case) in the catalog's list; empty when the catalog has none.
PEL_EXPORT CString PelLibrarySystemName(KvlDatasource& datasource, const CString& library);
