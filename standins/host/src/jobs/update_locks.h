// The lock a FOR UPDATE cursor takes on the table it reads when it first
// fetches: one job holds it until it commits or rolls back, and another
// job's fetch waits for it up to the lock wait.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kvhost {

// Takes the lock on `table` (its library file and name) for `owner`, at once
// when it is free or the owner's already; else waits for it up to `wait`.
// False when the wait ran out or `stop` said the owner should stop.
bool takeUpdateLock(const std::string& table, const void* owner, std::chrono::milliseconds wait,
                    const std::function<bool()>& stop);

// Lets go of every lock `owner` holds.
void releaseUpdateLocks(const void* owner);

} // namespace kvhost
