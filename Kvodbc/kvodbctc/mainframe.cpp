/*
 * Sets up the fixed-size main window around the form, which it fills before measuring it.
 */
#include "mainframe.h"

#include "odbcokformview.h"
#include "tctexts.h"

CMainFrame::CMainFrame() : m_form(new COdbcOkFormView(this))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Text 2 holds the window title and the document name.
    const QStringList title = QString::fromUtf8(TcTextById(tctext::WindowTitle)).split(QLatin1Char('\n'));
    setWindowTitle(title.value(1) + QLatin1String(" - ") + title.value(0).trimmed());
    setCentralWidget(m_form);
    m_form->OnInitialUpdate();
    move(10, 10);
    // The size is taken last because OnInitialUpdate sets the texts and headings that the size
    // hint depends on.
    setFixedSize(sizeHint());
}
