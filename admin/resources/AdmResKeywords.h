#pragma once
// The query-resource keywords in their fixed order (the default list, the
// editor's columns, headings 8701 on), with their types, defaults and value
// forms, and the checks of entered limits and priorities.
#include <mfc/CString.h>

#include <vector>

enum class AdmResKind { Flag, QueryTypes, Limit, Priority, Text };

struct AdmResKeyword {
  const char* name;
  const char* type;  // "PC" or "KV"
  const char* defaultValue;
  AdmResKind kind;
};

// The nineteen keywords in table order.
const std::vector<AdmResKeyword>& AdmResKeywords();
// The keyword of that name; null when it is not one.
const AdmResKeyword* AdmResFindKeyword(const char* name);
bool AdmResIsLimit(const char* keyword);

// Empty, *SYSVAL or *NOMAX in any case, or a whole number 1 to 999.
bool AdmResIsValidQueryLimit(const CString& text);
// Empty, *SAME in any case, or a whole number 1 to 99.
bool AdmResIsValidJobPriority(const CString& text);

// A stored limit the host takes: empty, a special value, or whole seconds
// from 1 to 59,940 (999 minutes).
bool AdmResIsValidStoredLimit(const CString& stored);
// A stored limit in minutes: whole seconds divided by 60, cut toward zero.
// Empty texts, special values and anything that is not a whole number of
// 32 bits at least 0 are shown as they are stored.
CString AdmResLimitMinutes(const CString& stored);
// An entered limit in seconds: a whole number of minutes times 60; anything
// else is kept as entered.
CString AdmResLimitSeconds(const CString& minutes);
