// The console's test program: one CTrbConsoleApp over a private unixODBC
// configuration (SQLite data sources, "Kestrova Demo Test" a demo source),
// private XDG folders, captured message boxes and answered dialogs.
#pragma once

#include <CTrbConsoleApp.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

class CTrbMainFrame;

CTrbConsoleApp* ConsoleApp();
const std::string& TestFolder();
// The drivers of the private odbcinst.ini: SQLite's, and the suite's own
// with its setup module when asked.
void RegisterDrivers(bool suiteDriver);
// The data sources of the private odbc.ini: the demo source, or none.
void WriteDataSources(bool demo);
// Message boxes shown since the last call; the answer the next ones give.
std::vector<QString> TakeMessageBoxes();
void SetMessageBoxAnswer(int button);
// Calls handler with every modal dialog that opens until the returned
// object goes (each dialog once each time it shows).
class ModalAnswerer {
public:
  explicit ModalAnswerer(std::function<void(QWidget*)> handler);
  ~ModalAnswerer();
  int Count() const { return m_count; }

private:
  struct Impl;
  Impl* m_impl;
  int m_count = 0;
};
// Starts the console (InitInstance); the profile is left as it is.
BOOL StartConsole();
void EndConsole();
CTrbMainFrame* MainFrame();
// A profile value of the console.
QString Profile(const char* section, const char* key);
void SetProfile(const char* section, const char* key, const char* value);
// The text of a string of the language module.
QString Text(unsigned id);

#include <ostream>
// Texts show as texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
