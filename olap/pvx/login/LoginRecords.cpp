/*
 * Treats the login cache's block as records of 333 bytes (101 + 31 + 201), so record i starts at i
 * * 333. The lookup tests just the terminator of the name it compares; those of user and password
 * are covered by the clearing pass.
 */
#include "LoginRecords.h"

#include <cstring>
#include <strings.h>

namespace kvpvx {

namespace {

bool Terminated(const char* field, int size)
{
    return std::memchr(field, 0, static_cast<size_t>(size)) != nullptr;
}

} // namespace

int FindLoginRecord(const char* block, const char* server)
{
    for (int i = 0; i < kLoginRecords; ++i) {
        const char* name = block + i * kLoginRecordSize;
        // An empty name marks a free record. The terminator test must come before strcasecmp,
        // which would otherwise read on past the name field.
        if (name[0] != '\0' && Terminated(name, kLoginNameSize) && strcasecmp(name, server) == 0)
            return i;
    }
    return -1;
}

void ClearBrokenRecords(char* block)
{
    for (int i = 0; i < kLoginRecords; ++i) {
        char* record = block + i * kLoginRecordSize;
        if (!Terminated(record, kLoginNameSize) || !Terminated(record + kLoginNameSize, kLoginUserSize) ||
            !Terminated(record + kLoginNameSize + kLoginUserSize, kLoginPasswordSize))
            std::memset(record, 0, kLoginRecordSize);
    }
}

} // namespace kvpvx
