#pragma once
// How the preference pages reach the profiles: the program's own, or for a
// scope the maker's shared profile "Global", the program's restored after.
#include <mfc/CString.h>

class GlobalProfile {
public:
  GlobalProfile();
  ~GlobalProfile();
  GlobalProfile(const GlobalProfile&) = delete;
  GlobalProfile& operator=(const GlobalProfile&) = delete;

private:
  CString m_program;
};

CString ReadSetting(const char* section, const char* key, const char* fallback);
int ReadIntSetting(const char* section, const char* key, int fallback);
void WriteSetting(const char* section, const char* key, const char* value);
void WriteIntSetting(const char* section, const char* key, int value);
// A stored yes/no: on when it equals yes without regard to case.
bool IsOn(const CString& stored, const char* yes = "Yes");
const char* YesNo(int on);
