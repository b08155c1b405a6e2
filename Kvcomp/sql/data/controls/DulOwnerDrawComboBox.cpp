// DulOwnerDrawComboBox: entries, growing tab stops, type-ahead, the
// drop-down hook and the widened list.
#include "DulOwnerDrawComboBox.h"

#include "DulTabStopDelegate.h"

#include <KvWindowMessage.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>

#include <memory>
#include <utility>

namespace {

QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

bool IsAltDown(const QKeyEvent& key)
{
    // Tested apart from characters because this key asks the drop-down hook before the list may
    // open.
    return key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier);
}

// A character typed to go into the box, not a command key.
bool IsCharacter(const QKeyEvent& key)
{
    return !key.text().isEmpty() && key.text()[0].isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

DulOwnerDrawComboBox::DulOwnerDrawComboBox(QWidget* parent)
    : QComboBox(parent), m_delegate(new DulTabStopDelegate(this))
{
    setItemDelegate(m_delegate);
    // With the list open, keys go to the view and not to the box; this filter is how PageDown gets
    // to see them.
    view()->installEventFilter(this);
    // Both connections are kept because the destructor must cut them: their handler uses members
    // that are gone by the time the base class destroys the model.
    m_emptied[0] = connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { ForgetWidthsWhenEmpty(); });
    m_emptied[1] = connect(model(), &QAbstractItemModel::modelReset, this, [this] { ForgetWidthsWhenEmpty(); });
}

DulOwnerDrawComboBox::~DulOwnerDrawComboBox()
{
    // The model goes with the base classes, after this part of the box.
    for (const QMetaObject::Connection& connection : m_emptied)
        disconnect(connection);
}

BOOL DulOwnerDrawComboBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    setParent(parent);
    // DropDownList contains the DropDown bit, so both bits are compared: 0x2 gives an editable
    // box, 0x3 does not.
    setEditable((style & DropDownList) != DropDownList);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setObjectName(QString::number(id));
    // Runs after setEditable, which is what creates the edit field.
    WatchEditField();
    return TRUE;
}

// The edit field's keys pass through the box first, as a subclassed field's would.
void DulOwnerDrawComboBox::WatchEditField()
{
    // Called on many events because the field can appear or be replaced at any time; a field
    // already watched is left alone.
    QLineEdit* edit = lineEdit();
    if (edit == nullptr || edit == m_watchedEdit)
        return;
    edit->installEventFilter(this);
    m_watchedEdit = edit;
}

int DulOwnerDrawComboBox::AddItem(void* item)
{
    if (!item || count() >= maxCount())
        return -1;
    // Ownership is taken only after the checks, so a refused string is not deleted here.
    const std::unique_ptr<CString> text(static_cast<CString*>(item));
    return AddEntry(ToQt(*text), QVariant());
}

// Adds the row first and asks for its text afterwards, since an ItemText override may look up the
// data by index. For an entry taken out again the returned index equals count() and names no row.
int DulOwnerDrawComboBox::AddEntry(const QString& text, const QVariant& data)
{
    if (count() >= maxCount())
        return -1;
    const int index = count();
    addItem(text, data);
    CString shown;
    ItemText(index, shown);
    // Most entries show the text they were added with: no second change of the model.
    const QString display = ToQt(shown);
    if (display != text)
        setItemText(index, display);
    // Queued before the null check, so an entry that is taken out still counts in stops and
    // widths.
    MeasureLater(display);
    if (IsNullEntry(index, shown)) {
        // Taking out the entry just added does not empty the box of its widths.
        m_takingOut = true;
        removeItem(index);
        m_takingOut = false;
    }
    return index;
}

int DulOwnerDrawComboBox::AddItems(const QStringList& texts)
{
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString& text : texts) {
        // Named with its class to bypass overrides: no row exists yet, and the index -1 would mean
        // nothing to one that looks up data.
        if (DulOwnerDrawComboBox::IsNullEntry(-1, CString(text.toUtf8().constData())))
            MeasureLater(text);
        else
            shown << text;
    }
    return AddEntries(shown, {});
}

// Adds only what fits: with room for 2 of 5 texts, the first 2 go in and 2 is returned. Texts left
// out are not measured either.
int DulOwnerDrawComboBox::AddEntries(const QStringList& texts, const QList<QVariant>& data)
{
    const int room = std::max(0, maxCount() - count());
    const int added = std::min(room, static_cast<int>(texts.size()));
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (standard == nullptr) {
        for (int i = 0; i < added; ++i)
            addItem(texts[i], i < data.size() ? data[i] : QVariant());
    } else {
        // The rows are built first and appended together, so views and listeners see one insertion
        // instead of one for each text. The model then owns the items.
        QList<QStandardItem*> items;
        items.reserve(added);
        for (int i = 0; i < added; ++i) {
            auto* item = new QStandardItem(texts[i]);
            if (i < data.size() && data[i].isValid())
                item->setData(data[i], Qt::UserRole);
            items << item;
        }
        standard->invisibleRootItem()->appendRows(items);
    }
    // Queued once the rows are in, because an open list makes MeasureLater measure at once.
    for (int i = 0; i < added; ++i)
        MeasureLater(texts[i]);
    return added;
}

void DulOwnerDrawComboBox::MeasureLater(const QString& text)
{
    m_unmeasured << text;
    // An open list is painted with the stops at once.
    if (view()->isVisible())
        MeasureEntries();
}

// Brings stops and widest entry up to date; const because the getters call it, hence the mutable
// members. Nothing pending means an immediate return, so calling it often costs little.
void DulOwnerDrawComboBox::MeasureEntries() const
{
    if (m_unmeasured.isEmpty() && m_replaced.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    // Stops replaced since: these texts only widen the list.
    for (Replaced& replaced : std::exchange(m_replaced, {}))
        for (const QString& text : replaced.texts)
            Measure(text, metrics, replaced.stops);
    // One copy of the stops grows through all pending texts and is handed to the delegate once at
    // the end.
    QVector<int> stops = m_delegate->TabStops();
    for (const QString& text : std::exchange(m_unmeasured, QStringList()))
        Measure(text, metrics, stops);
    m_delegate->SetTabStops(stops);
}

void DulOwnerDrawComboBox::Measure(const QString& text, const QFontMetrics& metrics, QVector<int>& stops) const
{
    int width = 0;
    // A text without tabs has no field to align: it can widen the list but leaves the stops as
    // they are.
    if (!text.contains(QLatin1Char('\t'))) {
        width = metrics.horizontalAdvance(text);
    } else {
        const QVector<int> widths = DulTabStopDelegate::FieldWidths(text.split(QLatin1Char('\t')), metrics);
        DulTabStopDelegate::GrowStops(stops, widths, true);
        // The start of the last field plus its width is the right edge of the text, taken at the
        // stops just grown for it.
        width = DulTabStopDelegate::FieldStarts(widths, metrics.horizontalAdvance(QLatin1Char(' ')), stops).last() +
                widths.last();
    }
    WidenList(width);
}

// Only ever widens: a text of 100 pixels asks for 105, and a list already wider keeps its width.
void DulOwnerDrawComboBox::WidenList(int width) const
{
    if (width < 1)
        return;
    m_widest = std::max(m_widest, width + 5);
    if (m_delegate->MinimumWidth() < width + 5)
        m_delegate->SetMinimumWidth(width + 5);
}

void DulOwnerDrawComboBox::ReplaceTabStops(const QVector<int>& stops)
{
    // Pending texts are set aside with the stops now in force. Measured later at the new stops,
    // they would grow stops they were never added under.
    if (!m_unmeasured.isEmpty())
        m_replaced.append({m_delegate->TabStops(), std::exchange(m_unmeasured, QStringList())});
    m_delegate->SetTabStops(stops);
}

void DulOwnerDrawComboBox::ForgetWidthsWhenEmpty()
{
    // Runs after each removal and model reset but acts only on an empty box. The tab stops
    // themselves are kept.
    if (count() > 0 || m_takingOut)
        return;
    m_unmeasured.clear();
    m_replaced.clear();
    m_widest = 0;
    m_delegate->SetMinimumWidth(0);
}

// A row whose every field is null says nothing: it is not listed.
bool DulOwnerDrawComboBox::IsNullEntry(int, const CString& text) const
{
    // Exactly two null fields match, in any case; a row of three nulls is listed.
    return text.CompareNoCase("NULL\tNULL") == 0;
}

int DulOwnerDrawComboBox::InsertItem(int index, void* item)
{
    if (!item || count() >= maxCount())
        return -1;
    const std::unique_ptr<CString> text(static_cast<CString*>(item));
    // An index outside the list appends: 9 in a box of 4 entries becomes 4.
    const int at = index < 0 || index > count() ? count() : index;
    insertItem(at, ToQt(*text));
    return at;
}

int DulOwnerDrawComboBox::DeleteItem(int index)
{
    removeItem(index);
    return count();
}

void DulOwnerDrawComboBox::ItemText(int index, CString& text) const
{
    text = itemText(index).toUtf8().constData();
}

int DulOwnerDrawComboBox::FindItem(int after, const void* text, unsigned field) const
{
    const QString wanted = QString::fromUtf8(static_cast<const char*>(text));
    // Passing the last index found continues the search behind it; -1 starts at the first entry.
    for (int i = std::max(after + 1, 0); i < count(); ++i) {
        CString shown;
        ItemText(i, shown);
        const QStringList fields = ToQt(shown).split(QLatin1Char('\t'));
        // An entry with fewer fields is compared by its last one.
        const int at = std::min(static_cast<int>(field), static_cast<int>(fields.size()) - 1);
        if (fields[at] == wanted)
            return i;
    }
    return -1;
}

int DulOwnerDrawComboBox::DialogUnitsToPixels(int units) const
{
    // A horizontal dialog unit is a quarter of the average character width: 10 units at 8 pixels
    // give 20. The division rounds down.
    return units * fontMetrics().averageCharWidth() / 4;
}

void DulOwnerDrawComboBox::SetTabStops(int each)
{
    // Every `each` units across the widest list the box can show.
    QVector<int> stops;
    // At least one pixel, so that a distance rounding down to 0 still yields stops. A step of 28
    // gives 31 stops, from 28 to 868.
    const int step = std::max(1, DialogUnitsToPixels(each));
    for (int x = step; x < 32 * step; x += step)
        stops << x;
    ReplaceTabStops(stops);
}

void DulOwnerDrawComboBox::SetTabStops(int count, const int* stops)
{
    QVector<int> pixels;
    for (int i = 0; i < count; ++i)
        pixels << DialogUnitsToPixels(stops[i]);
    ReplaceTabStops(pixels);
}

void DulOwnerDrawComboBox::SetCharacterTabStops(int count)
{
    ReplaceTabStops({count * fontMetrics().averageCharWidth()});
}

void DulOwnerDrawComboBox::ClearTabStops()
{
    ReplaceTabStops({});
}

const QVector<int>& DulOwnerDrawComboBox::TabStops() const
{
    // The delegate's stops lag behind until pending entries are measured, so they are measured
    // before the answer.
    MeasureEntries();
    return m_delegate->TabStops();
}

int DulOwnerDrawComboBox::WidestEntry() const
{
    MeasureEntries();
    return m_widest;
}

void DulOwnerDrawComboBox::ResetTabStopsDynamic(const char* text)
{
    // Pending entries grow the stops first, so that this text extends the finished ones and
    // nothing is lost when they are set.
    MeasureEntries();
    QVector<int> stops = m_delegate->TabStops();
    DulTabStopDelegate::GrowStops(stops, QString::fromUtf8(text).split(QLatin1Char('\t')), fontMetrics(), true);
    m_delegate->SetTabStops(stops);
}

void DulOwnerDrawComboBox::SetListBoxWidth(const CString& text)
{
    MeasureEntries();
    WidenList(DulTabStopDelegate::TabbedWidth(ToQt(text), fontMetrics(), m_delegate->TabStops()));
}

void DulOwnerDrawComboBox::SetListBoxSize(int width, int height)
{
    m_listWidth = width;
    m_listHeight = height;
}

void DulOwnerDrawComboBox::SetMessageHandlers(QObject* target, UINT message)
{
    m_target = target;
    m_message = message;
}

int DulOwnerDrawComboBox::OnDropDown()
{
    // m_target is a QPointer, so a target destroyed in the meantime counts as none. While the list
    // is open the hook is not asked, since refilling would change it under the user.
    if (!m_target || m_message == 0 || view()->isVisible())
        return 1;
    return static_cast<int>(KvSendMessage(m_target, m_message, KvControlId(this), reinterpret_cast<KvLParam>(this)));
}

void DulOwnerDrawComboBox::showPopup()
{
    if (view()->isVisible())
        return;
    // A click opens the list whatever the hook answers; Alt+Down asked it already.
    if (!m_hookAnswered)
        OnDropDown();
    m_hookAnswered = false;
    // Must follow the hook, which may just have added entries, and precede the use of m_widest
    // below.
    MeasureEntries();
    // The height is turned into whole rows: 200 pixels at a font height of 16 show 12 entries.
    if (m_listHeight > 0)
        setMaxVisibleItems(std::max(1, m_listHeight / std::max(1, fontMetrics().height())));
    // The base class sizes and places the list, so the width can be adjusted only afterwards.
    QComboBox::showPopup();
    QWidget* list = view()->window();
    int width = m_listWidth > 0 ? m_listWidth : list->width();
    // Fixed at the first drop, so later widening of the list does not raise its own lower limit.
    if (m_minimumListWidth == 0)
        m_minimumListWidth = std::min(list->width(), width);
    if (m_widest > 0) {
        const QScreen* screen = list->screen() != nullptr ? list->screen() : QGuiApplication::primaryScreen();
        // right() is the last pixel inside, hence the 1. On a screen 1920 wide starting at 0, a
        // list at 1500 has 1920 - 1500 - 15 = 405 pixels; a widest entry of 600 is cut to that.
        const int room = screen->geometry().right() + 1 - list->geometry().left() - 15;
        width = std::max(m_minimumListWidth, std::min(m_widest, room));
    }
    list->resize(width, list->height());
}

void DulOwnerDrawComboBox::OnPosition(const QString& typed)
{
    const int entries = count();
    if (entries == 0 || typed.isEmpty())
        return;
    const int current = currentIndex();
    // Starts behind the current entry and wraps: with entry 3 of 5 current, the order is 4, 0, 1,
    // 2.
    for (int i = 1; i < entries; ++i) {
        const int candidate = (current + i) % entries;
        CString shown;
        ItemText(candidate, shown);
        if (!ToQt(shown).startsWith(typed, Qt::CaseInsensitive))
            continue;
        setCurrentIndex(candidate);
        // Moves the highlight in the open list too, which setCurrentIndex of the box alone does
        // not promise.
        view()->setCurrentIndex(model()->index(candidate, modelColumn(), rootModelIndex()));
        if (QLineEdit* edit = lineEdit()) {
            edit->deselect();
            edit->end(false);
        }
        // Selecting by code does not emit activated, so it is sent here for listeners that wait
        // for a user's choice.
        emit activated(candidate);
        return;
    }
}

void DulOwnerDrawComboBox::keyPressEvent(QKeyEvent* event)
{
    WatchEditField();
    if (IsAltDown(*event)) {
        if (OnDropDown() == 0) {
            event->accept();
            return;
        }
        // Tells showPopup, reached through the base class, not to ask the hook a second time. It
        // is cleared again below in case no list was opened.
        m_hookAnswered = true;
        QComboBox::keyPressEvent(event);
        m_hookAnswered = false;
        return;
    }
    // A box without an edit field searches by the one character just typed; earlier characters are
    // not collected.
    if (!isEditable() && IsCharacter(*event)) {
        OnPosition(event->text());
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool DulOwnerDrawComboBox::event(QEvent* event)
{
    // An edit field created after Create, by a later setEditable, is picked up here.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::FocusIn)
        WatchEditField();
    return QComboBox::event(event);
}

bool DulOwnerDrawComboBox::PageDown()
{
    QAbstractItemView* list = view();
    const int entries = count();
    const int top = std::max(0, list->indexAt(QPoint(1, 1)).row());
    // The page starts at the current row, or at the first visible one if that is further down. A
    // missing row is -1 and becomes 0.
    const int anchor = std::max(list->currentIndex().row(), top);
    if (entries == 0 || anchor >= entries)
        return true;
    const int rowHeight = std::max(1, list->sizeHintForRow(0));
    const int rows = list->viewport()->height() / rowHeight;
    // One row of overlap: with 10 rows visible and anchor 5, row 14 becomes current and row 5
    // moves to the top, so both are in view.
    const int target = std::min(entries - 1, anchor + rows - 1);
    list->setCurrentIndex(model()->index(target, modelColumn(), rootModelIndex()));
    list->scrollTo(model()->index(anchor, modelColumn(), rootModelIndex()), QAbstractItemView::PositionAtTop);
    return true;
}

bool DulOwnerDrawComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == view() && key->key() == Qt::Key_PageDown)
        return PageDown();
    if (watched != m_watchedEdit || lineEdit() == nullptr)
        return QComboBox::eventFilter(watched, event);
    if (IsAltDown(*key)) {
        keyPressEvent(key);
        return true;
    }
    // Returning false lets the field handle editing and command keys itself.
    if (!IsCharacter(*key))
        return false;
    if (!OnEditChar(key->text()[0].unicode(), 1, 0))
        return true;
    QLineEdit* edit = lineEdit();
    // The character is delivered from here so that its result can be read right after. With the
    // filter still installed, sendEvent would come back into this method without end.
    edit->removeEventFilter(this);
    QCoreApplication::sendEvent(edit, event);
    edit->installEventFilter(this);
    // Only an open list follows the typing, and it is searched for the whole text now in the
    // field. Selecting an entry overwrites that text, so it and the cursor are saved first.
    if (view()->isVisible() && !edit->text().isEmpty()) {
        // Positioning leaves the typing as typed.
        const QString typed = edit->text();
        const int cursor = edit->cursorPosition();
        OnPosition(typed);
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    }
    return true;
}
