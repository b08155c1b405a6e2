// The Last... values remembered per data source in its profile section.
// Passwords are never among them.
#pragma once

#include <string>

std::string ReadLastValue(const std::string& profile, const std::string& dataSource, const char* key);
void WriteLastValue(const std::string& profile, const std::string& dataSource, const char* key,
                    const std::string& value);
void DeleteLastValue(const std::string& profile, const std::string& dataSource, const char* key);
