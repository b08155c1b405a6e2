// DulOwnerDrawComboBox: items, tab stops and the fill request.
#include "DulOwnerDrawComboBox.h"

#include "DulTabStopDelegate.h"

#include <KvWindowMessage.h>

#include <QAbstractItemView>

#include <memory>

namespace {

QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

} // namespace

DulOwnerDrawComboBox::DulOwnerDrawComboBox(QWidget* parent)
    : QComboBox(parent), m_delegate(new DulTabStopDelegate(this))
{
    setItemDelegate(m_delegate);
}

DulOwnerDrawComboBox::~DulOwnerDrawComboBox() = default;

BOOL DulOwnerDrawComboBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    setParent(parent);
    // DropDownList (0x3) includes the DropDown bit (0x2), so both bits are compared; testing for
    // any common bit would make a DropDown box read-only too.
    setEditable((style & DropDownList) != DropDownList);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setObjectName(QString::number(id));
    return TRUE;
}

int DulOwnerDrawComboBox::AddItem(void* item)
{
    if (!item || count() >= maxCount())
        return -1;
    // From here the box owns the string: its text is copied into the item and the CString deleted
    // on return. It must therefore come from new.
    const std::unique_ptr<CString> text(static_cast<CString*>(item));
    addItem(ToQt(*text));
    return count() - 1;
}

int DulOwnerDrawComboBox::FindItem(int after, const void* text, unsigned field) const
{
    const QString wanted = QString::fromUtf8(static_cast<const char*>(text));
    for (int i = std::max(after + 1, 0); i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.contains(QLatin1Char('\t'))) {
            if (item == wanted)
                return i;
            continue;
        }
        const QStringList fields = item.split(QLatin1Char('\t'));
        // An item with too few fields is passed over: "A\tB" has no field 2.
        if (field < static_cast<unsigned>(fields.size()) && fields[static_cast<int>(field)] == wanted)
            return i;
    }
    return -1;
}

int DulOwnerDrawComboBox::DialogUnitsToPixels(int units) const
{
    // A dialog unit is a quarter of the average character width: 8 units at 7 pixels make 14.
    return units * fontMetrics().averageCharWidth() / 4;
}

void DulOwnerDrawComboBox::SetTabStops(int each)
{
    // Every `each` units across the widest list the box can show.
    QVector<int> stops;
    // Short distances can round down to 0 pixels, which would leave the loop without a single
    // stop. A step of 8 gives 31 stops, from 8 to 248.
    const int step = std::max(1, DialogUnitsToPixels(each));
    for (int x = step; x < 32 * step; x += step)
        stops << x;
    m_delegate->SetTabStops(stops);
}

void DulOwnerDrawComboBox::SetTabStops(int count, const int* stops)
{
    QVector<int> pixels;
    for (int i = 0; i < count; ++i)
        pixels << DialogUnitsToPixels(stops[i]);
    m_delegate->SetTabStops(pixels);
}

void DulOwnerDrawComboBox::SetCharacterTabStops(int count)
{
    m_delegate->SetTabStops({count * fontMetrics().averageCharWidth()});
}

void DulOwnerDrawComboBox::SetListBoxSize(int width, int height)
{
    // Only remembered here; showPopup applies the size at the next drop-down.
    m_listWidth = width;
    m_listHeight = height;
}

void DulOwnerDrawComboBox::SetMessageHandlers(QObject* target, UINT message)
{
    m_target = target;
    m_message = message;
}

void DulOwnerDrawComboBox::RequestList()
{
    // The QPointer turns null when the target is destroyed, so a box that outlives its owner sends
    // nothing.
    if (m_target && m_message != 0)
        KvSendMessage(m_target, m_message, KvControlId(this), reinterpret_cast<KvLParam>(this));
}

void DulOwnerDrawComboBox::showPopup()
{
    // An open list is left alone, so its owner is not asked to refill it.
    if (view()->isVisible())
        return;
    RequestList();
    if (m_listWidth > 0)
        view()->setMinimumWidth(m_listWidth);
    // The height becomes a count of text lines, 200 pixels at 16 each giving 12; the inner limit
    // avoids a division by 0, the outer one keeps at least one row.
    if (m_listHeight > 0)
        setMaxVisibleItems(std::max(1, m_listHeight / std::max(1, fontMetrics().height())));
    QComboBox::showPopup();
}
