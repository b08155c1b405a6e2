/*
 * Builds a bar of icon buttons above a placeholder widget and turns clicks and accelerator keys
 * into KV_WM_COMMAND messages. CreateBoxBar cuts the pictures from one strip and installs an event
 * filter on the placeholder; through it the bar follows the placeholder's geometry and sees its
 * key presses, which are matched against the table LoadAccelerator chose. Button states travel the
 * other way: UpdateBar posts a message to the bar itself, whose handler then asks the owner about
 * each action. A page can answer with AnswerCommandState and ListCommandState.
 */
#include "KvlDlgToolBar.h"

#include "BuilderTexts.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvWindowMessage.h>

#include <QAction>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>

namespace {

const int kButtonSize = 16;

// LoadAccelerator copies all four entries, so a table given fewer rows would load its zero-filled
// rest as well.
struct AcceleratorTable {
    unsigned short id;
    struct Entry {
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
    } entries[4];
};

// The accelerator tables of the builder's bars.
const AcceleratorTable kTables[] = {
    {18577,
     {{Qt::Key_Delete, Qt::NoModifier, 18998},
      {Qt::Key_Down, Qt::AltModifier, 18997},
      {Qt::Key_Return, Qt::AltModifier, 18999},
      {Qt::Key_Up, Qt::AltModifier, 18996}}},
    {19010,
     {{Qt::Key_Delete, Qt::NoModifier, 19014},
      {Qt::Key_Down, Qt::AltModifier, 19013},
      {Qt::Key_Return, Qt::AltModifier, 19015},
      {Qt::Key_Up, Qt::AltModifier, 19012}}},
    // The CASE pages' row commands.
    {18617,
     {{Qt::Key_D, Qt::AltModifier, 18993},
      {Qt::Key_I, Qt::AltModifier, 18994},
      {Qt::Key_Down, Qt::AltModifier, 18997},
      {Qt::Key_Up, Qt::AltModifier, 18996}}},
};

} // namespace

KvlDlgToolBar::KvlDlgToolBar()
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(kButtonSize, kButtonSize));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContentsMargins(0, 0, 0, 0);
}

QString KvlDlgToolBar::ButtonTip(UINT id) const
{
    const QString text = KvToQString(builder_texts::Text(id));
    const int feed = text.indexOf('\n');
    // For "Delete row\nDelete" the feed is at index 10 and the tip is the text from index 11,
    // "Delete". Without a feed, or with one at index 0, the whole string is the tip.
    return feed >= 1 ? text.mid(feed + 1) : text;
}

int KvlDlgToolBar::CreateBoxBar(QWidget* placeholder, UINT bitmapId, const UINT* buttons, UINT count, UINT barId)
{
    // The placeholder needs a parent because the bar becomes its sibling there.
    if (placeholder == nullptr || placeholder->parentWidget() == nullptr || buttons == nullptr || count == 0)
        return 0;
    const QImage strip = KvResources::LoadBitmap(bitmapId);
    const auto pictures = static_cast<int>(std::count_if(buttons, buttons + count, [](UINT id) { return id != kSeparator; }));
    // Four buttons need a strip at least 64 pixels wide. The check comes before the bar is
    // changed, so a refusal leaves it as it was.
    if (strip.isNull() || strip.width() < pictures * kButtonSize)
        return 0;
    setParent(placeholder->parentWidget());
    setObjectName(QString::number(barId));
    m_placeholder = placeholder;
    int slot = 0;
    for (UINT i = 0; i < count; ++i) {
        if (buttons[i] == kSeparator) {
            addSeparator();
            continue;
        }
        // slot advances only for real buttons: in a list of button, separator, button, the last
        // one takes the picture at x 16, not 32.
        const QPixmap picture = QPixmap::fromImage(strip.copy(slot++ * kButtonSize, 0, kButtonSize,
                                                              std::min(strip.height(), kButtonSize)));
        QAction* action = addAction(QIcon(picture), ButtonTip(buttons[i]));
        action->setToolTip(ButtonTip(buttons[i]));
        // OnIdleUpdateCmdUI reads the id back from here to ask for the button's state.
        action->setData(buttons[i]);
        widgetForAction(action)->setObjectName(QString::number(buttons[i]));
        // The id is copied for the lambda, which runs long after the caller's array may be gone.
        const UINT command = buttons[i];
        connect(action, &QAction::triggered, this, [this, command] { KvSendToOwner(this, KV_WM_COMMAND, command); });
    }
    placeholder->installEventFilter(this);
    // setParent hides a widget, so the bar must be shown again explicitly.
    show();
    Place();
    return 1;
}

int KvlDlgToolBar::CreateBoxBar(QWidget* placeholder, int withProperties)
{
    static const UINT kButtons[] = {kRemove, kMoveUp, kMoveDown, kProperties};
    // Properties stands last in kButtons, so a count of 3 leaves it out.
    const UINT count = withProperties ? 4 : 3;
    return CreateBoxBar(placeholder, kBoxBitmap, kButtons, count, kStandardBarId) && LoadAccelerator(kBoxAccelerators)
               ? 1
               : 0;
}

int KvlDlgToolBar::LoadAccelerator(unsigned short id)
{
    for (const AcceleratorTable& table : kTables) {
        if (table.id != id)
            continue;
        // A known table replaces the loaded one; an unknown id leaves the current accelerators in
        // place.
        m_accelerators.clear();
        for (const auto& entry : table.entries)
            m_accelerators.push_back({entry.key, entry.modifiers, entry.command});
        return 1;
    }
    return 0;
}

int KvlDlgToolBar::TranslateAccelerator(QWidget* dialog, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const auto* key = static_cast<QKeyEvent*>(event);
    // With the keypad flag dropped and Enter read as Return, Alt with the keypad's Enter matches
    // an Alt+Return entry.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const int code = key->key() == Qt::Key_Enter ? Qt::Key_Return : key->key();
    for (const Accelerator& accelerator : m_accelerators) {
        // The modifiers must match exactly, so Ctrl+Alt+Up does not trigger an Alt+Up entry.
        if (accelerator.key == code && accelerator.modifiers == modifiers) {
            if (dialog != nullptr)
                KvSendMessage(dialog, KV_WM_COMMAND, accelerator.command);
            else
                KvSendToOwner(this, KV_WM_COMMAND, accelerator.command);
            return 1;
        }
    }
    return 0;
}

void KvlDlgToolBar::UpdateBar()
{
    // The 1 arrives as disableIfNoHandler, so a button whose state nobody gives is disabled.
    KvPostMessage(this, WM_IDLEUPDATECMDUI, 1);
}

void KvlDlgToolBar::OnIdleUpdateCmdUI(WPARAM disableIfNoHandler)
{
    if (!isVisible() || parentWidget() == nullptr)
        return;
    for (QAction* action : actions()) {
        // actions() includes the separators; they carry no data, so their id reads as 0, which is
        // kSeparator.
        const KvLResult state = KvSendToOwner(this, KVL_WM_COMMAND_STATE, action->data().toUInt());
        if (state == 1 || state == 2)
            action->setEnabled(state == 1);
        else if (disableIfNoHandler)
            action->setEnabled(false);
    }
}

// Right-aligned above the placeholder, as wide as the buttons, never past
// the placeholder's left edge nor above the parent's top.
void KvlDlgToolBar::Place()
{
    if (m_placeholder == nullptr)
        return;
    const QRect list = m_placeholder->geometry();
    const QSize wanted = sizeHint();
    const int right = list.x() + list.width();
    // A list at x 10 with width 200 ends at 210, so a bar 70 wide starts at 140. One that wants
    // 300 would start at -90 and is held at 10, with width 200.
    const int left = std::max(list.x(), right - wanted.width());
    const int bottom = list.y();
    // With the list at y 12 and a wanted height of 24, the top is held at 0 and the bar shrinks to
    // 12.
    const int top = std::max(bottom - wanted.height(), 0);
    setGeometry(left, top, right - left, std::max(bottom - top, 0));
    raise();
}

bool KvlDlgToolBar::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event); message != nullptr && message->Message() == WM_IDLEUPDATECMDUI) {
        OnIdleUpdateCmdUI(message->WParam());
        message->SetResult(0);
        return true;
    }
    return QToolBar::event(event);
}

bool KvlDlgToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_placeholder) {
        // A translated key returns true and is swallowed, so the placeholder does not act on it
        // too.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
            Place();
        else if (TranslateAccelerator(nullptr, event))
            return true;
    }
    return QToolBar::eventFilter(watched, event);
}

int KvlDlgToolBar::ListCommandState(UINT id, int selected, int count)
{
    bool on = false;
    switch (id) {
    case kRemove:
    case kProperties: on = selected >= 0; break;
    case kMoveUp: on = selected > 0; break;
    // In a list of 3 rows, row 2 is the last and cannot move down; a selection of -1 disables all
    // four commands.
    case kMoveDown: on = selected >= 0 && selected < count - 1; break;
    default: return 0;
    }
    // A disabled command answers 2, not 0, because 0 means the command is unknown here.
    return on ? 1 : 2;
}

bool KvlDlgToolBar::AnswerCommandState(KvWindowMessage& message, const std::function<int(UINT)>& state)
{
    if (message.Message() != KVL_WM_COMMAND_STATE)
        return false;
    const int answer = state(static_cast<UINT>(message.WParam()));
    // On 0 no result is set and the message counts as unhandled, which leaves the button to the
    // bar's own rule.
    if (answer == 0)
        return false;
    message.SetResult(answer);
    return true;
}
