// The main window of KVODBCTC: no menu, no sizing border, no maximise box;
// it holds the main form and takes its size.
#pragma once

#include <QMainWindow>

class COdbcOkFormView;

class CMainFrame : public QMainWindow {
public:
    CMainFrame();
    COdbcOkFormView* Form() const { return m_form; }

private:
    COdbcOkFormView* m_form;
};
