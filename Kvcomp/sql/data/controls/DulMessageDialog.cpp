/*
 * Shows a message modally in a word-wrapped label or a read-only scrolling box, whichever the
 * measured text calls for. The constructor puts both, hidden, in the same grid cell; DoModal
 * either hands the text to the silent-mode manager or runs the dialog, and OnInitDialog fills
 * both, reveals one and centres the window. The text is read from m_text only then, so it may
 * still be set after construction.
 */
#include "DulMessageDialog.h"

#include "DulIconButton.h"

#include <KvQtString.h>
#include <KvlSilentModeMgr.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include <climits>

namespace {

// The template's text area: 249 x 69 dialog units.
const int kTextDialogUnitsHigh = 69;

// Paragraphs separated by "\r\r" get an empty line between them.
void SeparateParagraphs(CString& text)
{
    // The replacement holds no two adjacent returns, so the loop ends: three returns become two
    // line breaks and a lone return.
    while (text.Find("\r\r") >= 0)
        text.Replace("\r\r", "\r\n\r\n");
}

QString Displayed(const CString& text)
{
    QString shown = KvToQString(text);
    // Pairs go first; otherwise each "\r\n" would turn into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QWidget* OwnerOf(QWidget* parent)
{
    // Without a QApplication there is no active window to ask for, so a null parent stays null.
    if (parent != nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return parent;
    return QApplication::activeWindow();
}

} // namespace

DulMessageDialog::DulMessageDialog(const char* text, QWidget* parent)
    : CDialog(IDD, OwnerOf(parent)), m_text(text != nullptr ? text : ""),
      m_icon(KvControl<DulIconButton>(this, IDC_ICON)), m_short(KvControl<QLabel>(this, IDC_SHORT_TEXT)),
      m_long(KvControl<QPlainTextEdit>(this, IDC_LONG_TEXT))
{
    m_short->setTextFormat(Qt::PlainText);
    m_short->setWordWrap(true);
    m_short->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_short->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_long->setReadOnly(true);
    m_long->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_short->hide();
    m_long->hide();
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_icon, 0, 0, Qt::AlignTop);
    layout->addWidget(m_long, 0, 1);
    layout->addWidget(m_short, 0, 1, Qt::AlignTop);
    layout->addLayout(KvButtonRow(this, {IDOK}), 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

INT_PTR DulMessageDialog::DoModal()
{
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    if (silent->IsSilentMode()) {
        silent->AddMessage(m_text);
        return IDOK;
    }
    return CDialog::DoModal();
}

BOOL DulMessageDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(QApplication::applicationName());
    const QRect screen = (this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    const int width = screen.width() * 7 / 10;

    SeparateParagraphs(m_text);
    const QString shown = Displayed(m_text);
    m_short->setText(shown);
    m_long->setPlainText(shown);

    // A vertical dialog unit is an eighth of the font height: at 16 pixels the area is 69 * 16 / 8
    // = 138 pixels high.
    const int textHeight = kTextDialogUnitsHigh * fontMetrics().height() / 8;
    const QMargins margins = layout()->contentsMargins();
    const int textWidth =
        width - margins.left() - margins.right() - m_icon->width() - layout()->spacing() - 2 * m_long->frameWidth();
    const QRect needed = m_short->fontMetrics().boundingRect(QRect(0, 0, textWidth, INT_MAX),
                                                             Qt::TextWordWrap | Qt::TextExpandTabs, shown);
    // A word wider than the line would be cut in the label: the box breaks it.
    if (needed.height() > textHeight || needed.width() > textWidth) {
        m_long->setFixedHeight(textHeight);
        m_long->show();
    } else {
        // A one-line text still gets the height of the icon beside it.
        m_short->setFixedHeight(std::max(needed.height(), m_icon->height()));
        m_short->show();
    }
    setFixedWidth(width);
    // The size hint leaves out hidden widgets, so it is taken only after one of the two is shown.
    setFixedHeight(sizeHint().height());
    move(screen.x() + screen.width() / 2 - width / 2, screen.y() + screen.height() / 2 - height() / 2);
    return TRUE;
}
