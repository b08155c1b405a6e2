#pragma once
// The SQL conditions with which the editors restrict their statements to the
// objects they were opened for: IN lists over names and OR lists over groups
// of names, at most 901 names to a fragment. Names are quoted as SQL
// literals: an apostrophe inside a name is doubled.
#include "PelExport.h"

#include <mfc/Arrays.h>
#include <mfc/Maps.h>
#include <mfc/afx.h>

enum : int { kPelFilterNamesPerFragment = 901 };

// prefix " " column " IN ('a', 'b')" for the keys of the map.
PEL_EXPORT void PelBuildInFilter(const CMapStringToPtr& names, const char* prefix, const char* column,
                                 CStringArray& out);
// Keys "name/group": prefix "(" group "='g' AND " name " IN ('n', ...))" joined by " OR ".
PEL_EXPORT void PelBuildOrFilter(const CMapStringToPtr& paths, const char* prefix, const char* groupColumn,
                                 const char* nameColumn, CStringArray& out);
// Keys "name/second/first": groups of the first and second value.
PEL_EXPORT void PelBuildOrFilter3(const CMapStringToPtr& paths, const char* prefix, const char* firstColumn,
                                  const char* secondColumn, const char* nameColumn, CStringArray& out);
// The heads of one group: column "='value' AND " ... nameColumn " IN (".
PEL_EXPORT void PelAppendGroupHead(CString& text, const char* groupColumn, const char* group, const char* nameColumn);
PEL_EXPORT void PelAppendGroupHead3(CString& text, const char* firstColumn, const char* first,
                                    const char* secondColumn, const char* second, const char* nameColumn);
// A name as an SQL literal: in apostrophes, with each apostrophe doubled.
PEL_EXPORT CString PelQuoteName(const char* name);
// Fields 2, 1 and 0 of a '/' path, each of the first two followed by "/" and
// left out when empty: x/y/z gives z/y/x.
PEL_EXPORT CString PelReverseObjectPath(const char* path);
