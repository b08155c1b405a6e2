#pragma once
// The transfer editor's application in a test program: its language
// library, the profile of the tests' own settings folder, message boxes
// captured and answered, and the analysis services' stand-in in a folder of
// its own.
#include <CTransferApp.h>

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class QComboBox;

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The program's one application (made on first use), without the splash.
CTransferApp* TransferTestApp();

// A fresh folder "STEM-XXXXXX" under the temporary folder.
std::string MakeTestFolder(const std::string& stem);
// A folder holding the services stand-in (module) as KVMDLR32.so.
std::string ServicesFolder(const char* module);

// Loads the language library and takes the program's profile, once.
CTransferApp* TransferTestAppWithTexts();

// Runs action from the event loop once a modal window (other than over) is
// up. A window still up a minute after its answer fails the test and is
// closed, so a check that keeps it open cannot hang the program.
void WhenModal(std::function<void(QWidget* window)> action);
void WhenModal(QWidget* over, std::function<void(QWidget* window)> action);
// How long an answered window may stay up, in milliseconds.
inline constexpr qint64 kAnsweredWindowBound = 60000;
// Past that bound since its answer: fails the test, closes the window
// (Cancel for a dialog) and gives true.
class QElapsedTimer;
bool OutlivedItsAnswer(QWidget* window, const QElapsedTimer& since);

// Saves a picture of the window to KV_WINDOW_PICTURES, when that names a folder.
void SaveWindowPicture(QWidget* window, const char* name);

// The entries of a combo box, in order.
QStringList Entries(const QComboBox& box);

// Message boxes shown since the last call (text only).
std::vector<QString> TakeMessages();
// How the next message boxes are answered (IDOK, IDYES, IDNO ...); IDOK
// (IDYES for a Yes/No box) once the list is used up.
void AnswerMessages(std::vector<int> answers);
