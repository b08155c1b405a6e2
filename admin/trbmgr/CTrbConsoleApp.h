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

private:
  // No data source yet: message 135 and the driver's setup dialog; TRUE
  // when a data source exists afterwards.
  BOOL OfferNewDatasource();
  void RunStartupPrompt();
};
