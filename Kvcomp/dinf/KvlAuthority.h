// The authority strings the catalog procedures give per object (one 'Y' or
// 'N' per position), the row filter built on them and their display word.
#pragma once

#include "KvdinfExport.h"

#include <mfc/CString.h>

// Filter options of the catalog lists: every row, rows the user may read,
// any other value rows the user may manage.
enum : int { KVL_FILTER_NONE = 1, KVL_FILTER_READ = 2 };

// The authority string of an object the procedure tells nothing about.
inline constexpr char KvlDefaultAuthority[] = "YNNNYNNNNNNNNNNNNNNN";

KVDINF_EXPORT int KvlIsReadAllowed(const char* authority);
KVDINF_EXPORT int KvlIsManageAllowed(const char* authority);
KVDINF_EXPORT int KvlIsExcluded(const char* authority);
// 1 when the row is to be left out of a list shown with this filter.
KVDINF_EXPORT int KvlShouldFilter(const char* authority, int filter);
// Replaces the text by the word for what it allows: MANAGE, READ or EXCLUDE.
KVDINF_EXPORT void KveTransformAuthorityString(CString& authority);
