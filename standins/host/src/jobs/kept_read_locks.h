// SQLite takes and lets go of a library file's lock around every statement,
// four fcntl calls for a one-row query, and looks for a hot journal, a
// write-ahead log and the file's size each time: most of its system time.
// Here the read lock SQLite lets go is kept for it a little while, so that
// the next statement that reads the file, from any job, finds it held, and
// its looks are answered from the statement before (nothing can change them
// while the lock is held). Outside processes read beside a kept lock; one
// that wants to write waits at most the renewal time: a kept lock is let go
// once idle for a moment, and taken again in full, pending-writer check and
// looks included, at least once a renewal.
#pragma once

#include <chrono>

namespace kvhost {

struct KeptLockTimes {
    // A kept lock nothing has used for this long is let go.
    std::chrono::milliseconds idle{5};
    // A lock kept from one statement to the next is let go and taken again
    // in full after this long, so a writer waiting outside gets its turn.
    std::chrono::milliseconds renewal{20};
};

// Puts the keeping in SQLite's file layer; to be called before SQLite opens
// a file. False when SQLite's layer cannot take it: locks then work as ever.
bool installKeptReadLocks(KeptLockTimes times = {});

} // namespace kvhost
