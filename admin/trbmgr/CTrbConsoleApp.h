#pragma once
// The administration console's application: start-up from the language
// module to the open main frame and its explorer, the check for data
// sources, the start-up prompt, and the end.
#include <PelWinApp.h>

class CTrbConsoleApp : public PelWinApp {
public:
  CTrbConsoleApp(int& argc, char** argv);
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL CreateMainFrame() override;
  void OnAppAbout() override;

  // The ODBC installer's setup of a new data source of the suite's driver
  // (replaced by tests); TRUE when one was made.
  static BOOL (*s_configDataSource)(QWidget* parent);

private:
  // No data source yet: message 135 and the driver's setup dialog.
  BOOL OfferNewDatasource();
  void RunStartupPrompt();
};
