/*
 * Orders two texts by the moments parseMoment reads from them, and falls back to plain text order
 * when neither names one.
 */
#include "moment_collation.h"

#include "host_dates.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <tuple>

namespace kvhost {

namespace {

int compareMoments(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // SQLite passes lengths in bytes and promises no ending zero.
    const std::string textA(static_cast<const char*>(a), static_cast<size_t>(lengthA));
    const std::string textB(static_cast<const char*>(b), static_cast<size_t>(lengthB));
    const std::optional<HostMoment> ma = parseMoment(textA), mb = parseMoment(textB);
    if (ma && mb) {
        // Days weigh first, then seconds, then microseconds, so differently written texts of one
        // moment compare equal.
        const auto key = [](const HostMoment& m) { return std::make_tuple(m.days, m.seconds, m.micros); };
        return key(*ma) < key(*mb) ? -1 : key(*mb) < key(*ma) ? 1 : 0;
    }
    // A text that names no moment sorts as text, after every moment.
    if (ma || mb)
        return ma ? -1 : 1;
    return textA.compare(textB);
}

} // namespace

void registerMomentCollation(sqlite3* db)
{
    sqlite3_create_collation(db, kMomentCollation, SQLITE_UTF8, nullptr, compareMoments);
}

} // namespace kvhost
