#pragma once
// The chosen definitions' ids as the list of an "OBJECTID in (...)" query.
#include <mfc/CString.h>

#include <vector>

// "5,12,40": numbers only, so the list cannot change what the query does.
CString JoinedIds(const std::vector<long>& ids);
