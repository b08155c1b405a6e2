// The Last... values remembered per data source in its profile section, and
// the one writer of the driver's connect-time ini values. Passwords are never
// among them.
#pragma once

#include <string>

std::string ReadLastValue(const std::string& profile, const std::string& dataSource, const char* key);
void WriteLastValue(const std::string& profile, const std::string& dataSource, const char* key,
                    const std::string& value);
void DeleteLastValue(const std::string& profile, const std::string& dataSource, const char* key);

// Writes key in section of file only when it holds another value (null
// removes the key). The installer rewrites the whole file for each write, so
// writes of threads connecting at once are taken one at a time.
void WriteProfileValue(const char* file, const char* section, const char* key, const char* value);
