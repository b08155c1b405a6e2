// SUM and AVG as the host computes them: decimals added exactly, whole
// numbers kept whole (an average of them cut), SQLite's double sum only
// past what 128 bits hold.
#pragma once

struct sqlite3;

namespace kvhost {

void registerAggregates(sqlite3* db);

} // namespace kvhost
