// The mutexes SQLite takes across jobs (the lock table of a library file
// every statement passes through, its few process-wide ones): a waiter spins
// a few microseconds before it sleeps, since the holder keeps one only for a
// lock call or two and putting a thread to sleep and waking it costs more.
#pragma once

namespace kvhost {

// Puts these mutexes in place of SQLite's own; to be called before SQLite
// is first used. False when SQLite was in use already: its own stay then.
bool installSpinningMutexes();

} // namespace kvhost
