// What the sheets' tests share: one private pair of unixODBC ini files for
// the whole program (the installer library keeps what it read of them),
// an outside reader of those files, and scripted answers to modal windows.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <map>
#include <string>

class QWidget;

namespace sheettest {

using Section = std::map<std::string, std::string>;
using Ini = std::map<std::string, Section>;

// The private folder holding odbc.ini and odbcinst.ini.
const std::string& Folder();
std::string OdbcIni();
std::string OdbcInstIni();
// A whole file, as bytes, and an ini file read the way an outside reader would.
std::string Bytes(const std::string& path);
Ini ReadIni(const std::string& path);
// Through the installer library; a null key removes the section.
void Put(const char* section, const char* key, const char* value, const char* file);

// Acts once on the next modal window that is shown (a message box when
// messageBox is set, else a window that is not one).
void OnModal(bool messageBox, std::function<void(QWidget*)> act);

class SheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
};

}  // namespace sheettest
