// DulStatusWindow and the windowed DulStatusDialog constructor.
#include "DulStatusWindow.h"

#include "DulStatusDialog.h"

#include <KvWinTypes.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

int HandleEvents(int)
{
    // Runs the waiting events, which lets a Cancel click reach the dialog between two calls of a
    // statement; the argument is ignored and input is never reported.
    QCoreApplication::processEvents();
    return 0;
}

} // namespace

DulStatusDialog::DulStatusDialog(QWidget* parent, const CString* title, const CString* statusText, int* cancelFlag,
                                 long taskId, unsigned long)
    : m_taskId(static_cast<unsigned long>(taskId))
{
    // Made before the first text is set, so that SetStatusText can show it as well as store it.
    if (DulStatusWindow::Available())
        m_window = std::make_unique<DulStatusWindow>(parent, title ? *title : CString(), *this);
    if (statusText)
        SetStatusText(*statusText, m_taskId);
    SetCancel(cancelFlag);
}

DulStatusWindow::DulStatusWindow(QWidget* parent, const CString& title, DulStatusDialog& owner)
    : QDialog(parent), m_status(new QLabel(this)), m_previousPump(DulMessageHandler::SetPump(HandleEvents))
{
    setObjectName(QStringLiteral("DulStatusDialog"));
    setWindowTitle(ToQt(title));
    // Room for 40 average characters: at 7 pixels each, the label is at least 280 pixels wide.
    m_status->setMinimumWidth(m_status->fontMetrics().averageCharWidth() * 40);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    // Cancel, Escape and the close box all cancel the retrieval.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The owner is captured by reference, so it must still exist whenever the window can be
    // rejected.
    connect(this, &QDialog::rejected, this, [&owner] { owner.Cancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    show();
}

DulStatusWindow::~DulStatusWindow()
{
    // Each window puts back the pump it found, so when several are open the last one made must go
    // first.
    DulMessageHandler::SetPump(m_previousPump);
}

void DulStatusWindow::ShowStatus(const CString& text)
{
    m_status->setText(ToQt(text));
}

bool DulStatusWindow::Available()
{
    // The cast gives null both for no application and for a plain QCoreApplication, neither of
    // which can show widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
