#pragma once
// The host's system names (libraries, profiles): 1 to 10 characters of A-Z,
// 0-9, $, #, @ and _, not beginning with a digit. Only such a name is put
// into a statement's text.
bool IsSystemName(const char* name);
