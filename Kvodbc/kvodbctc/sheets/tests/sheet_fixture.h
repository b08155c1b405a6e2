// What the sheets' tests share: one private pair of unixODBC ini files for
// the whole program (the installer library keeps what it read of them),
// an outside reader of those files, and scripted answers to modal windows.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>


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

// Kinds of modal window.
bool IsSheet(QWidget* window);
bool IsMessageBox(QWidget* window);
bool IsPrintDialog(QWidget* window);
// Acts once on the next modal window of that kind that is active.
void OnModal(std::function<bool(QWidget*)> kind, std::function<void(QWidget*)> act);

// A control of the sheet by id, on whichever page.
template <class W>
W* Control(QWidget* sheet, int id)
{
    return sheet->findChild<W*>(QString::number(id));
}
void VisitEveryPage(QWidget* sheet);
// Shows the page holding the control, then clicks it as a user would.
void Click(QWidget* sheet, int id);
// Clicks a push button (OK, Cancel, Print ...) of the sheet.
void Press(QWidget* sheet, int id);
// Presses a message box's button and hands back the box's text.
QString Answer(QWidget* box, int button);

class SheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
};

}  // namespace sheettest
