/*
 * Passes reads and writes of settings to the application object, whose current profile name
 * decides where they go. GlobalProfile keeps that name and switches to the shared one; its
 * destructor sets the name back. A GlobalProfile must therefore outlive each helper call meant for
 * the shared profile.
 */
#include "PreferenceProfile.h"

#include "TransferSettings.h"

#include <KvlWinApp.h>

GlobalProfile::GlobalProfile() : m_program(KvlWinApp::App()->m_pszProfileName) {
  KvlWinApp::App()->SetProfileName(TransferSettings::kGlobalProfile);
}

GlobalProfile::~GlobalProfile() { KvlWinApp::App()->SetProfileName(m_program); }

CString ReadSetting(const char* section, const char* key, const char* fallback) {
  return KvlWinApp::App()->GetProfileString(section, key, fallback);
}

int ReadIntSetting(const char* section, const char* key, int fallback) {
  return static_cast<int>(KvlWinApp::App()->GetProfileInt(section, key, fallback));
}

void WriteSetting(const char* section, const char* key, const char* value) {
  KvlWinApp::App()->WriteProfileString(section, key, value);
}

void WriteIntSetting(const char* section, const char* key, int value) {
  KvlWinApp::App()->WriteProfileInt(section, key, value);
}

// Any other text, such as "1", counts as off.
bool IsOn(const CString& stored, const char* yes) { return stored.CompareNoCase(yes) == 0; }

const char* YesNo(int on) { return on ? "Yes" : "No"; }
