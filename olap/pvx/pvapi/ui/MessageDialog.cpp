/*
 * Turns a bit set of buttons into a modal message window and returns the result code of the button
 * pressed. MessageButtons makes one entry per known bit; the constructor builds the push buttons
 * from these entries, and OnCommand finds the pressed id in the same list to close with its
 * result. Escape takes another path, through OnCancel and EscapeResult, which look at the set
 * alone. Run sizes and centres the window before showing it.
 */
#include "MessageDialog.h"

#include "Messages.h"
#include "PvapiTexts.h"
#include "pvapi32.h"

#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <set>

namespace pvapi {

namespace {

constexpr int kFirstButtonId = 2000;
// Indexed by the bit number of BTN_*, so the order must follow that enum and not the MR_* values:
// BTN_OK is bit 2 and kResults[2] is MR_OK. The last entry, 0, belongs to Help.
constexpr int kResults[] = {MR_YES, MR_NO, MR_OK, MR_CANCEL, MR_ABORT, MR_RETRY,
                            MR_IGNORE, MR_ALL, MR_NO_TO_ALL, MR_YES_TO_ALL, 0};

QChar AccessKey(const QString& caption)
{
    // Lower case makes "&A" and "&a" count as the same key. A caption with no '&', or with one at
    // its very end, gives a null QChar.
    const qsizetype at = caption.indexOf('&');
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toLower() : QChar();
}

QStyle::StandardPixmap KindIcon(int kind)
{
    switch (kind) {
    case PVAPI_MSG_WARNING: return QStyle::SP_MessageBoxWarning;
    case PVAPI_MSG_ERROR: return QStyle::SP_MessageBoxCritical;
    case PVAPI_MSG_INFORMATION: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
    }
}

} // namespace

std::vector<MessageButton> MessageButtons(unsigned buttons)
{
    std::vector<MessageButton> made;
    std::set<QChar> taken;
    for (int bit = 0; bit <= 10; ++bit) {
        if (!(buttons & (1u << bit)))
            continue;
        QString caption = PvapiString(IDS_BUTTON_FIRST + static_cast<unsigned>(bit));
        const QChar key = AccessKey(caption);
        // The lowest bit keeps the key. With All and Yes to All in the set, "&All" takes 'a' first
        // and "Yes to &All" becomes "Yes to All".
        if (!key.isNull() && !taken.insert(key).second)
            caption.remove('&');
        made.push_back({kFirstButtonId + bit, kResults[bit], caption});
    }
    return made;
}

int EscapeResult(unsigned buttons)
{
    if (buttons & BTN_CANCEL)
        return MR_CANCEL;
    return (buttons & BTN_OK) ? MR_OK : 0;
}

QString MessageCaption(int kind)
{
    switch (kind) {
    case PVAPI_MSG_WARNING: return PvapiString(IDS_CAPTION_WARNING);
    case PVAPI_MSG_ERROR: return PvapiString(IDS_CAPTION_ERROR);
    case PVAPI_MSG_INFORMATION: return PvapiString(IDS_CAPTION_INFORMATION);
    case PVAPI_MSG_CONFIRMATION: return PvapiString(IDS_CAPTION_CONFIRM);
    default: return QApplication::applicationDisplayName();
    }
}

MessageDialog::MessageDialog(const QString& text, int kind, unsigned buttons, unsigned helpContext)
    : CDialog(IDD_PVAPI_MESSAGE), m_buttons(MessageButtons(buttons)), m_set(buttons), m_helpContext(helpContext)
{
    SetTextSource(&PvapiTextSource());
    setWindowTitle(MessageCaption(kind));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* icon = KvControl<QLabel>(this, IDC_MESSAGE_ICON);
    if (kind != PVAPI_MSG_CUSTOM)
        icon->setPixmap(style()->standardIcon(KindIcon(kind)).pixmap(32, 32));
    auto* label = KvControl<QLabel>(this, IDC_MESSAGE_TEXT);
    label->setTextFormat(Qt::PlainText); // a server's text is never markup
    label->setText(text);
    label->setWordWrap(true);
    if (QScreen* screen = QApplication::primaryScreen())
        label->setMaximumWidth(screen->availableGeometry().width() / 2);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(label, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    for (const MessageButton& entry : m_buttons) {
        auto* button = KvControl<QPushButton>(this, entry.id);
        button->setText(entry.caption);
        // Comparing addresses finds the first entry; this works because the loop takes the entries
        // by reference.
        button->setDefault(&entry == &m_buttons.front());
        row->addWidget(button);
    }
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);
    setMinimumSize(150, 55);
}

int MessageDialog::Run()
{
    // The size must be settled before the move, since centring uses rect().
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // An override cursor already set, such as a wait cursor, would otherwise show over the dialog.
    // The restore pops just the arrow pushed here.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = static_cast<int>(DoModal());
    QApplication::restoreOverrideCursor();
    return result;
}

BOOL MessageDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam & 0xFFFF);
    for (const MessageButton& entry : m_buttons) {
        if (entry.id != id)
            continue;
        if (entry.result == 0)
            KvlShowCommonHelp(this, m_helpContext);
        else
            EndDialog(entry.result);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void MessageDialog::OnCancel()
{
    // A set such as Yes and No gives 0, so the dialog stays open until a button is pressed.
    if (const int result = EscapeResult(m_set))
        EndDialog(result);
}

} // namespace pvapi
