#include "ServerVersion.h"

#include <charconv>
#include <cmath>
#include <cstring>

double VersionNumber(const char* version) {
  if (version == nullptr) return 0;
  const char* end = version + strnlen(version, 4);
  while (version < end && *version == ' ') ++version;
  double number = 0;
  // A decimal point whatever the locale says.
  if (std::from_chars(version, end, number, std::chars_format::fixed).ec != std::errc()) return 0;
  // "inf" and "nan" are no versions.
  return std::isfinite(number) ? number : 0;
}

bool ServerVersionAccepted(const char* serverVersion, const char* applicationVersion) {
  return VersionNumber(serverVersion) >= VersionNumber(applicationVersion);
}
