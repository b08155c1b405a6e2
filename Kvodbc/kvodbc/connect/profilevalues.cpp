#include "profilevalues.h"

#include <odbcinst.h>

std::string ReadLastValue(const std::string& profile, const std::string& dataSource, const char* key)
{
    char value[133] = "";
    SQLGetPrivateProfileString(dataSource.c_str(), key, "", value, sizeof value, profile.c_str());
    return value;
}

void WriteLastValue(const std::string& profile, const std::string& dataSource, const char* key,
                    const std::string& value)
{
    if (value.find_first_of("\r\n") != std::string::npos)
        return;
    SQLWritePrivateProfileString(dataSource.c_str(), key, value.c_str(), profile.c_str());
}

void DeleteLastValue(const std::string& profile, const std::string& dataSource, const char* key)
{
    SQLWritePrivateProfileString(dataSource.c_str(), key, nullptr, profile.c_str());
}
