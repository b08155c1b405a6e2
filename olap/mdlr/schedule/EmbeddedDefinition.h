// The definition a report file carries after a marker: a 4-byte length, the
// marker ("Kestrova_ORVEL_DBQData" for a query, "KV_ESSBASE_REPORT_DEFINITION"
// for an OLAP report), a 4-byte data length and the data (little-endian).
#pragma once

#include <mfc/types.h>

// Finds the first query marker, or only when there is none the first OLAP
// marker, and copies its data into a new buffer (the caller's, delete[]).
// False, with data null, when that marker does not stand after its own
// length or its data is empty or runs past the buffer.
BOOL KvlFindEmbeddedDefinition(const BYTE* buffer, long length, BYTE*& data, long& dataLength);
