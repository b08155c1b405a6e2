// KVMOMENT, the collation a comparison of a date, time or timestamp column
// is made under: values in the host's form (1999-12-31-23.59.59) and in
// SQLite's (1999-12-31 23:59:59.000000) compare as the moments they name.
#pragma once

struct sqlite3;

namespace kvhost {

constexpr char kMomentCollation[] = "KVMOMENT";

// Registers the collation on the connection.
void registerMomentCollation(sqlite3* db);

} // namespace kvhost
