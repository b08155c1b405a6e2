// Writing one fetched cell into an application buffer in its C type.
#pragma once

#include "bridge.h"
#include "cells.h"

namespace kvojdbc {

// Writes cell k in cType. Without part the value is written once and a text
// is cut between characters (its rest is lost); with part it goes on from
// part's offset byte for byte, as SQLGetData's parts join, and part moves on.
SQLRETURN putCell(Call& c, Target t, const Cells& cells, std::size_t k, int cType, char* buf, SQLLEN bufLen, SQLLEN* ind,
                  Part* part);

} // namespace kvojdbc
