// DulStatusWindow: the status dialog's window.
#include "DulStatusWindow.h"

#include "DulStatusDialog.h"

#include <KvQtString.h>

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

// KvControl supplies the four controls by their template ids, and the body then stacks them in one
// column with the Cancel button last.
DulStatusWindow::DulStatusWindow(QWidget* parent, DulStatusDialog& owner)
    : CDialog(IDD, parent), m_owner(owner), m_comment(KvControl<QLabel>(this, IDC_COMMENT)),
      m_status(KvControl<QLabel>(this, IDC_STATUS)), m_placeholder(KvControl<QLabel>(this, IDC_PLACEHOLDER)),
      m_bar(KvControl<QProgressBar>(this, IDC_BAR))
{
    setObjectName(QStringLiteral("DulStatusDialog"));
    // Closing leaves the object alive, so its deletion stays with the code that holds it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    for (QLabel* line : {m_comment, m_status}) {
        line->setAlignment(Qt::AlignCenter);
        // Plain text shows markup characters such as "<b>" literally.
        line->setTextFormat(Qt::PlainText);
        line->setMinimumWidth(line->fontMetrics().averageCharWidth() * 40);
    }
    // A hidden widget takes no room in the layout, so the bar below moves up into its place.
    m_placeholder->hide();
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_comment);
    layout->addWidget(m_status);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_bar);
    layout->addLayout(KvButtonRow(this, {IDCANCEL}));
}

BOOL DulStatusWindow::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(KvToQString(m_owner.Title()));
    ShowComment(m_owner.CommentText());
    ShowStatus(m_owner.StatusText());
    // The size must be final before the move, which uses half of it: a 400x200 window on a
    // 1920x1080 screen at the origin has centres (199,99) and (959,539), so it goes to (760,440).
    adjustSize();
    if (const QScreen* shown = screen())
        move(shown->geometry().center() - rect().center());
    return TRUE;
}

void DulStatusWindow::OnCancel()
{
    // The base handler is not called, so Cancel here only tells the owner and does not itself
    // close the window.
    m_owner.Cancel();
}

void DulStatusWindow::ShowStatus(const CString& text)
{
    m_status->setText(KvToQString(text));
}

void DulStatusWindow::ShowComment(const CString& text)
{
    m_comment->setText(KvToQString(text));
}

void DulStatusWindow::SetBar(int position)
{
    // QProgressBar ignores a value outside the 0 to 100 range set in the constructor.
    m_bar->setValue(position);
}
