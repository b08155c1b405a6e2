/*
 * Prepares application-wide name and colours, then builds the main window, so its widgets start
 * out with both.
 */
#include "odbcokapp.h"

#include "mainframe.h"
#include "tctexts.h"

#include <QPalette>

COdbcOkApp::COdbcOkApp(int& argc, char** argv) : QApplication(argc, argv) {}

// Defined here, where CMainFrame is a complete type, as the unique_ptr needs to delete it.
COdbcOkApp::~COdbcOkApp() = default;

void COdbcOkApp::InitInstance()
{
    setApplicationName(QString::fromUtf8(TcTextById(tctext::ApplicationTitle)));
    // Light grey dialogs with black text.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::WindowText, Qt::black);
        colours.setColor(group, QPalette::ButtonText, Qt::black);
    }
    setPalette(colours);
    m_frame = std::make_unique<CMainFrame>();
}
