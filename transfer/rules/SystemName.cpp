/*
 * Tests a name against the host's rules for system names; lower-case letters are refused, not
 * converted.
 */
#include "SystemName.h"

#include <cstring>

bool IsSystemName(const char* name) {
  if (name == nullptr) return false;
  // Looking at 11 characters is enough to tell 10 from too long.
  const size_t length = strnlen(name, 11);
  if (length == 0 || length > 10 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("$#@_", c) != nullptr;
    if (!allowed) return false;
  }
  return true;
}
