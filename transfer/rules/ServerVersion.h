#pragma once
// The version check of a control server: a server is used only when its
// product version is at least the program's. Each version counts as the
// decimal number its first four characters begin with ("4.00", "3.10"; a
// text that begins with none counts as 0).
double VersionNumber(const char* version);

bool ServerVersionAccepted(const char* serverVersion, const char* applicationVersion);
