#pragma once
// The locks of sub-files, kept open by the process for a while after their
// sub-file is closed: a sub-file's lock is made at every open and dropped at
// every close, and opening a named lock costs far more than the work it guards.
#include <string>

class DulGlobalConditionalLock;

namespace DulSubFileLockPool {

// The lock called name, from the pool or made new.
DulGlobalConditionalLock* Take(const std::string& name);
// Releases the lock as deleting it would, and keeps it for a later Take.
void Give(DulGlobalConditionalLock* lock);

} // namespace DulSubFileLockPool
