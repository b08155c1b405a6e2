// Which HENV and HSTMT values name live objects of this driver: an export
// checks a handle here before it touches the object behind it.
#pragma once

class YEnv;
class YStmt;

void RegisterEnv(YEnv* environment);
void UnregisterEnv(YEnv* environment);
// The environment behind the handle, or null when it names none.
YEnv* LiveEnv(const void* handle);

void RegisterStmt(YStmt* statement);
void UnregisterStmt(YStmt* statement);
YStmt* LiveStmt(const void* handle);
