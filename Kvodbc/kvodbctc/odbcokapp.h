// The application object of KVODBCTC: the dialog colours and the main
// window.
#pragma once

#include <QApplication>

#include <memory>

class CMainFrame;

class COdbcOkApp : public QApplication {
public:
    COdbcOkApp(int& argc, char** argv);
    ~COdbcOkApp() override;

    // Builds the main window; it is shown by the caller.
    void InitInstance();
    CMainFrame* MainFrame() const { return m_frame.get(); }

private:
    std::unique_ptr<CMainFrame> m_frame;
};
