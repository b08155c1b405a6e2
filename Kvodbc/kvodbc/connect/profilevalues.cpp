#include "profilevalues.h"

#include <odbcinst.h>

#include <mutex>

namespace {

// Present and different from empty, so that a missing key never matches.
constexpr char kMissing[] = "\x01";

std::mutex& WriteLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::string ReadLastValue(const std::string& profile, const std::string& dataSource, const char* key)
{
    char value[133] = "";
    SQLGetPrivateProfileString(dataSource.c_str(), key, "", value, sizeof value, profile.c_str());
    return value;
}

// A rewrite truncates the file before writing it again: a second thread's
// write read in between keeps only what it saw, and a reader meanwhile finds
// no driver. Unchanged values are therefore never written.
void WriteProfileValue(const char* file, const char* section, const char* key, const char* value)
{
    std::lock_guard<std::mutex> guard(WriteLock());
    char held[1024] = "";
    SQLGetPrivateProfileString(section, key, kMissing, held, sizeof held, file);
    bool present = std::string(held) != kMissing;
    if (value ? present && held == std::string(value) : !present)
        return;
    SQLWritePrivateProfileString(section, key, value, file);
}

void WriteLastValue(const std::string& profile, const std::string& dataSource, const char* key,
                    const std::string& value)
{
    if (value.find_first_of("\r\n") != std::string::npos)
        return;
    WriteProfileValue(profile.c_str(), dataSource.c_str(), key, value.c_str());
}

void DeleteLastValue(const std::string& profile, const std::string& dataSource, const char* key)
{
    WriteProfileValue(profile.c_str(), dataSource.c_str(), key, nullptr);
}
