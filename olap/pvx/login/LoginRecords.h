// The records of the login cache's block: 24 of server name, user and
// password, each field NUL-terminated inside its size. The reading rules
// over the block, free of the shared memory and its mutex.
#pragma once

namespace kvpvx {

constexpr int kLoginRecords = 24;
constexpr int kLoginNameSize = 101;
constexpr int kLoginUserSize = 31;
constexpr int kLoginPasswordSize = 201;
constexpr int kLoginRecordSize = kLoginNameSize + kLoginUserSize + kLoginPasswordSize;

// The first record whose terminated name equals server regardless of case; -1 when none.
int FindLoginRecord(const char* block, const char* server);
// Zeroes every record with a field that lacks its terminator.
void ClearBrokenRecords(char* block);

} // namespace kvpvx
