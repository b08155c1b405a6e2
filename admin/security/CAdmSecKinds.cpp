// The four kinds of secured objects: which catalog items each accepts, its
// object key, and the statements that read its privileges.
#include "CAdmSecKinds.h"

#include "AdmSecTexts.h"

#include <KvlApplicationList.h>
#include <KvlColumnListItem.h>
#include <KvlFavoriteListItem.h>
#include <KvlOwnerList.h>
#include <KvlTableListItem.h>
#include <PelEditorObjects.h>
#include <PelFilters.h>

CAdmSecLibResultData::CAdmSecLibResultData() : CAdmSecResultData(AdmSecKind::kLibrary) {}

CString CAdmSecLibResultData::ObjectKeyOf(KvlListItem* item) {
  return PelLibraryKey(item);
}

// Both library statements return the profile, library, level and changer in that order; the demo
// one puts a constant in the place of LBCHGID.
void CAdmSecLibResultData::BuildServerSQL(CStringArray& statements) {
  PelBuildInFilter(GetKeyMap(), "SELECT LBGRP, LBLIB, LBAUT, LBCHGID FROM KVLIBSEC WHERE", "LBLIB", statements);
}

// The prefix ends in AND so that the key filter narrows the null test instead of replacing it.
void CAdmSecLibResultData::BuildDemoSQL(CStringArray& statements) {
  // A library's own rows are those without a table.
  PelBuildInFilter(GetKeyMap(),
                   "SELECT PROFILE_NAME, OWNER, OWNER_KV_PRIVS, '' FROM SP_CACHE_TABLES_AUTHORITY WHERE \"TABLE\" IS "
                   "NULL AND",
                   "OWNER", statements);
}

CAdmSecTableResultData::CAdmSecTableResultData() : CAdmSecResultData(AdmSecKind::kTable) {}

CString CAdmSecTableResultData::ObjectKeyOf(KvlListItem* item) {
  return PelTableKey(item);
}

// Library and table are both named because a table name alone is ambiguous. For A/X and B/Y,
// separate tests on each column would also let A/Y through. The extra key column moves the level
// from third to fourth place.
void CAdmSecTableResultData::BuildServerSQL(CStringArray& statements) {
  PelBuildOrFilter(GetKeyMap(), "SELECT FLGRP, FLLIB, FLFILE, FLAUT, FLCHGID FROM KVFILSEC WHERE ", "FLLIB", "FLFILE",
                   statements);
}

// No null test is needed to leave out a library's own rows here, since in SQL a null never equals
// a table name. TABLE is quoted because it is a reserved word.
void CAdmSecTableResultData::BuildDemoSQL(CStringArray& statements) {
  PelBuildOrFilter(GetKeyMap(),
                   "SELECT PROFILE_NAME, OWNER, \"TABLE\", TABLE_KV_PRIVS, '' FROM SP_CACHE_TABLES_AUTHORITY WHERE ",
                   "OWNER", "\"TABLE\"", statements);
}

CAdmSecColumnResultData::CAdmSecColumnResultData() : CAdmSecResultData(AdmSecKind::kColumn) {}

CString CAdmSecColumnResultData::ObjectKeyOf(KvlListItem* item) {
  return PelColumnKey(item);
}

// Three key columns follow the profile, so the level comes fifth and the changer sixth; the demo
// statement must keep the same order.
void CAdmSecColumnResultData::BuildServerSQL(CStringArray& statements) {
  PelBuildOrFilter3(GetKeyMap(), "SELECT COGRP, COLIB, COFILE, COCOL, COAUT, COCHGID FROM KVCOLSEC WHERE ", "COLIB",
                    "COFILE", "COCOL", statements);
}

void CAdmSecColumnResultData::BuildDemoSQL(CStringArray& statements) {
  PelBuildOrFilter3(GetKeyMap(),
                    "SELECT PROFILE_NAME, OWNER, \"TABLE\", \"COLUMN\", COLUMN_KV_PRIVS, '' FROM "
                    "SP_CACHE_COLUMNS_AUTHORITY WHERE ",
                    "OWNER", "\"TABLE\"", "\"COLUMN\"", statements);
}
