// DulVariable: building, measuring, showing and removing the prompt
// controls of one variable: a title, then an edit box (single value), two
// labelled edit boxes (range), or an entry, ">>" and "<<" and the chosen
// values (list); an answer list turns the entries into lists to pick from.
#include "DulVariable.h"

#include "DulAnswerItems.h"
#include "DulData.h"
#include "DulOwnerDrawComboBox.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using Type = DulVariableControl::VariableControlType;

namespace {

// Builds the prompt controls of one variable and measures the space they need. BuildPromptControls
// picks a layout by value type, and the builder places the controls from the title downwards,
// recording each in m_controls. Showing, moving, removing and finding controls later work on those
// records. The width and height methods repeat the layout's spacing, so a change to a layout must
// be made in them as well.
const unsigned kTitleText = 24000;
const unsigned kMinimumText = 24001;
const unsigned kMaximumText = 24002;
const unsigned kEntryText = 24003;
const unsigned kChosenText = 24006;

QString Host(unsigned id, const char* fallback)
{
    return ToQt(variable_texts::HostText(id, fallback));
}

int TitleHeight(const QWidget& dialog, const QString& title, int width)
{
    // The height of 10000 leaves room for all lines, so the width alone decides where the title
    // wraps.
    const QRect bounds = QFontMetrics(dialog.font()).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, title);
    return bounds.height();
}

} // namespace

DulTextMetric DulTextMetric::Of(const QWidget& dialog)
{
    // X counts quarters of the average character width and Y eighths of the height. With an
    // average width of 8 and a height of 16, X(7) is 14 pixels and Y(14) is 28.
    const QFontMetrics metrics(dialog.font());
    return DulTextMetric{metrics.averageCharWidth(), metrics.maxWidth(), metrics.height()};
}

// Builds the controls of one variable, each moved by the slot's origin.
class DulPromptControlsBuilder {
public:
    // Holds the variable by reference and writes to its records, so a builder must not outlive the
    // variable.
    DulPromptControlsBuilder(DulVariable& variable, QWidget* dialog, const QRect& origin, const DulTextMetric& tm)
        : v(variable), d(dialog), o(origin), tm(tm)
    {
    }

    template <class W>
    W* Add(W* window, Type type, int offset, const QRect& place)
    {
        // The offset makes the id and is not the type number: a SingleCombo has type 11 but offset
        // 10, so base id 100 gives it 110.
        window->setObjectName(QString::number(v.m_baseId + offset));
        window->setGeometry(place.translated(o.topLeft()));
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown.
        window->show();
        // The record keeps the place without the origin, which lets MoveControls add a new origin
        // later. It also deletes the window when it is destroyed.
        v.m_controls.push_back(std::make_unique<DulVariableControl>(window, type, place, v.m_baseId + offset));
        return window;
    }
    QLineEdit* Edit(Type type, int offset, const QRect& place);
    QWidget* Entry(Type editType, int editOffset, Type comboType, int comboOffset, const QRect& place);
    int Title();
    void Single();
    void Range();
    void List();

    DulVariable& v;
    QWidget* d;
    QRect o;
    DulTextMetric tm;
    int titleBottom = 0;
    QLabel* titleLabel = nullptr;
};

QLineEdit* DulPromptControlsBuilder::Edit(Type type, int offset, const QRect& place)
{
    auto* edit = Add(new QLineEdit(d), type, offset, place);
    // A display size of 0 means no known limit here and gives 32767, which is also QLineEdit's own
    // default.
    if (v.m_values)
        edit->setMaxLength(static_cast<int>(v.m_values->GetDisplaySize() ? v.m_values->GetDisplaySize() : 32767));
    return edit;
}

// An edit box, or with an answer list a combo box to pick from.
QWidget* DulPromptControlsBuilder::Entry(Type editType, int editOffset, Type comboType, int comboOffset,
                                         const QRect& place)
{
    if (!v.HasAnswerList())
        return Edit(editType, editOffset, place);
    // The combo box is X(10) wider than the place asked for. Callers that put something to its
    // right must read its real geometry.
    auto* combo = Add(new DulOwnerDrawComboBox(d), comboType, comboOffset, place.adjusted(0, 0, tm.X(10), 0));
    combo->setEditable(!v.AcceptsOnlyListedAnswers());
    return combo;
}

int DulPromptControlsBuilder::Title()
{
    const QString text = ToQt(v.TitleText());
    // Leaves a margin of X(7) on both sides. The height is measured at this same width, so the
    // wrapped title fits its label.
    const int width = o.width() - 2 * tm.X(7);
    const QRect place(tm.X(7), tm.Y(7), width, TitleHeight(*d, text, width));
    auto* title = Add(new QLabel(text, d), DulVariableControl::Title, 1, place);
    title->setWordWrap(true);
    titleLabel = title;
    // QRect::bottom() is the last row inside the rectangle, so the next free row is one further
    // down.
    titleBottom = place.bottom() + 1;
    return titleBottom;
}

void DulPromptControlsBuilder::Single()
{
    // ControlWidth is capped at X(350) for a single value, so the field gets X(350) whatever the
    // data type.
    const int width = std::max(tm.X(350), v.ControlWidth(tm));
    const int top = Title() + tm.Y(2);
    // The variable's question names its one field.
    titleLabel->setBuddy(Entry(DulVariableControl::SingleEdit, 4, DulVariableControl::SingleCombo, 10,
                               QRect(tm.X(7), top, width, tm.Y(14))));
}

void DulPromptControlsBuilder::Range()
{
    const int top = Title() + tm.Y(2);
    const int w = std::max(tm.X(172), v.ControlWidth(tm));
    auto* minimumLabel = Add(new QLabel(Host(kMinimumText, "&Minimum Value:"), d), DulVariableControl::FirstLabel, 2,
                             QRect(tm.X(7), top, w, tm.Y(8)));
    QWidget* minimum = Entry(DulVariableControl::FirstEdit, 5, DulVariableControl::MinimumCombo, 11,
                             QRect(tm.X(7), top + tm.Y(8) + tm.Y(2), w, tm.Y(14)));
    minimumLabel->setBuddy(minimum);
    // Taken from the finished field because a combo box is wider than w. The geometry is in dialog
    // coordinates, so the origin is subtracted; right() is the last column inside, hence the 1.
    // With an average width of 8, an edit box gives 14 + 344 + 10 = 368 and a combo box 388.
    const int x2 = minimum->geometry().right() - o.left() + 1 + tm.X(5);
    auto* maximumLabel = Add(new QLabel(Host(kMaximumText, "Ma&ximum Value:"), d), DulVariableControl::SecondLabel,
                             3, QRect(x2, top, w, tm.Y(8)));
    maximumLabel->setBuddy(Entry(DulVariableControl::SecondEdit, 6, DulVariableControl::MaximumCombo, 12,
                                 QRect(x2, top + tm.Y(8) + tm.Y(2), w, tm.Y(14))));
}

void DulPromptControlsBuilder::List()
{
    const int top = Title() + tm.Y(2);
    const int third = std::max(tm.X(157), v.ControlWidth(tm));
    auto* entryLabel = Add(new QLabel(Host(kEntryText, "&Enter Value:"), d), DulVariableControl::FirstLabel, 2,
                           QRect(tm.X(7), top, third, tm.Y(8)));
    // An answer list makes the entry as tall as the chosen values; a typed entry needs one line
    // only.
    const QRect entryPlace(tm.X(7), top + tm.Y(10), third, v.HasAnswerList() ? tm.Y(80) : tm.Y(14));
    QWidget* entry = nullptr;
    // ConnectListPrompt finds the entry by its control type, so each of the three kinds must keep
    // the type it is given here.
    if (!v.HasAnswerList()) {
        entry = Edit(DulVariableControl::FirstEdit, 5, entryPlace);
    } else if (v.AcceptsOnlyListedAnswers()) {
        auto* list = Add(new QListWidget(d), DulVariableControl::EntryList, 13, entryPlace);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        entry = list;
    } else {
        auto* combo = Add(new DulOwnerDrawComboBox(d), DulVariableControl::EntryCombo, 14, entryPlace);
        combo->setEditable(true);
        entry = combo;
    }
    entryLabel->setBuddy(entry);
    // Buttons and chosen values are placed from the entry's real right edge, again without the
    // slot's origin.
    const int x2 = entry->geometry().right() - o.left() + 1 + tm.X(5);
    Add(new QPushButton(">>", d), DulVariableControl::AddButton, 8, QRect(x2, entryPlace.top(), tm.X(26), tm.Y(14)));
    Add(new QPushButton("<<", d), DulVariableControl::RemoveButton, 9,
        QRect(x2, entryPlace.top() + tm.Y(16), tm.X(26), tm.Y(14)));
    const int x3 = x2 + tm.X(26) + tm.X(5);
    auto* chosenLabel = Add(new QLabel(Host(kChosenText, "&Selected Values:"), d), DulVariableControl::SecondLabel, 3,
                            QRect(x3, top, third, tm.Y(8)));
    auto* chosen = Add(new QListWidget(d), DulVariableControl::ChosenList, 7,
                       QRect(x3, top + tm.Y(10), third, tm.Y(80)));
    chosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosenLabel->setBuddy(chosen);
}

CString DulVariable::TitleText() const
{
    CString name;
    Name(name, NoPrefix);
    CString title = variable_texts::HostText(kTitleText, "&Enter A Value For Variable '%1'");
    title.Replace("%1", name);
    // Runs after the name is put in, so an ampersand in the name goes too. Single gives the title
    // a buddy, and QLabel would then read the character as a shortcut mark.
    title.Replace("&", ""); // no mnemonic on a title
    return title;
}

int DulVariable::ControlWidth(const DulTextMetric& tm) const
{
    // Halfway between the average and the widest character. With 8 and 20 it is 14, so an integer
    // of precision 10 gets (10 + 3) x 14 = 182 pixels.
    const int c = (tm.aveCharWidth + tm.maxCharWidth) / 2;
    int width = 0;
    switch (DataType()) {
    case SqlBigInt: case SqlDecimal: case SqlDouble: case SqlFloat: case SqlInteger: case SqlNumeric:
    case SqlReal: case SqlSmallInt: case SqlTinyInt:
        width = (static_cast<int>(Precision()) + 3) * c;
        break;
    case SqlBinary: case SqlChar: case SqlLongVarBinary: case SqlLongVarChar: case SqlVarBinary: case SqlVarChar:
    case SqlWLongVarChar: case SqlWVarChar: case SqlWChar:
        // The count is limited before the cast and the multiplication, so a huge column length
        // cannot overflow the int.
        width = static_cast<int>(std::min<unsigned long>(Length() + 3, 100000)) * c;
        break;
    case SqlBit: width = 2 * c; break;
    case SqlDate: case SqlTime: case SqlTimeStamp: width = 11 * c; break;
    default: break;
    }
    // The caps equal the smallest field widths of the layouts. A type not listed above has width
    // 0, which the callers raise to that minimum.
    const int cap = m_valueType == OneValue ? tm.X(350) : m_valueType == RangeOfValues ? tm.X(172)
                  : m_valueType == ListOfValues ? tm.X(157) : width;
    return std::min(width, cap);
}

int DulVariable::GetHorizontalControlWidth(const QWidget&, const DulTextMetric& tm) const
{
    const int cw = ControlWidth(tm);
    // Each combo box adds X(10), and a range has two of them. With an average width of 8 a range
    // needs 2 x 344 + 10 + 28 = 726 pixels, or 766 with an answer list.
    const int extra = HasAnswerList() ? tm.X(m_valueType == RangeOfValues ? 20 : 10) : 0;
    switch (m_valueType) {
    case OneValue: return std::max(cw, tm.X(350)) + 2 * tm.X(7) + extra;
    case RangeOfValues: return 2 * std::max(cw, tm.X(172)) + tm.X(5) + 2 * tm.X(7) + extra;
    case ListOfValues: return 2 * std::max(cw + 10, tm.X(157)) + tm.X(26) + 2 * (tm.X(7) + tm.X(5)) + extra;
    default: return 0;
    }
}

int DulVariable::GetVerticalControlHeight(const QWidget& dialog, const DulTextMetric& tm, const QRect& area) const
{
    // The area must be as wide as the origin later given to BuildPromptControls; otherwise the
    // title may wrap into a different number of lines than measured.
    const int t = TitleHeight(dialog, ToQt(TitleText()), area.width() - 2 * tm.X(7));
    switch (m_valueType) {
    // Title, a margin of Y(7) above and below, the field and the gap before it. With a height of
    // 16 and a one-line title of 16 that is 16 + 28 + 28 + 4 = 76.
    case OneValue: return t + 2 * tm.Y(7) + tm.Y(14) + tm.Y(2);
    case RangeOfValues: return t + 2 * tm.Y(7) + tm.Y(8) + tm.Y(14) + 2 * tm.Y(2);
    case ListOfValues: return t + 2 * tm.Y(7) + tm.Y(10) + tm.Y(80) + 2 * tm.Y(2);
    default: return 0;
    }
}

int DulVariable::BuildPromptControls(QWidget* dialog, int baseId, const QRect& origin, const DulTextMetric& tm)
{
    // Must be set before the builder runs, since Add derives every id and object name from it. Old
    // records are not cleared here, so RemovePromptControls has to come before a second build.
    m_baseId = baseId;
    DulPromptControlsBuilder builder(*this, dialog, origin, tm);
    switch (m_valueType) {
    case OneValue: builder.Single(); break;
    case RangeOfValues: builder.Range(); break;
    case ListOfValues: builder.List(); break;
    // An unknown value type builds no control and reports an internal error.
    default: return Fail(DulVariableError::InternalError);
    }
    return DulVariableError::VariableOk;
}

int DulVariable::RemovePromptControls()
{
    // Destroying the records deletes the windows that still exist, so pointers from GetWindow and
    // the control lookups end here.
    m_controls.clear();
    return DulVariableError::VariableOk;
}

int DulVariable::ShowControls(bool show)
{
    for (const auto& control : m_controls) {
        // The pointer is null once the dialog has destroyed the window; the record itself stays.
        if (QWidget* window = control->VariableControlWindow())
            window->setVisible(show);
    }
    return DulVariableError::VariableOk;
}

int DulVariable::MoveControls(const QRect& origin)
{
    for (const auto& control : m_controls) {
        // Starts from the recorded relative place, not the current position, so repeated moves do
        // not add up. The size is left alone.
        if (QWidget* window = control->VariableControlWindow())
            window->move(origin.topLeft() + control->GetVariableControlPosition().topLeft());
    }
    return DulVariableError::VariableOk;
}

QWidget* DulVariable::GetWindow(int which) const
{
    // Control type numbers that can take the user's answer; titles, labels and the two buttons are
    // missing. Types 4 and 11 are in both sets because a single value's field is the first and the
    // last at once.
    static const int first[] = {4, 5, 7, 11, 12, 14, 15, 17};
    static const int last[] = {4, 6, 8, 11, 13, 14, 16};
    auto in = [](int type, const auto& set) { return std::find(std::begin(set), std::end(set), type) != std::end(set); };
    // 0 asks for the first field and any other number for the last, searched from the end. In a
    // range of edit boxes that gives FirstEdit and SecondEdit, in a list the entry and the chosen
    // values.
    if (which == 0) {
        for (const auto& control : m_controls)
            if (in(control->GetVariableControlType(), first))
                return control->VariableControlWindow();
        return nullptr;
    }
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        if (in((*it)->GetVariableControlType(), last))
            return (*it)->VariableControlWindow();
    return nullptr;
}

DulVariableControl* DulVariable::GetDulVariableControl(int type) const
{
    // Returns null for a kind the layout lacks, such as AddButton in a range. The record stays
    // owned by the variable.
    for (const auto& control : m_controls)
        if (control->GetVariableControlType() == type)
            return control.get();
    return nullptr;
}

DulVariableControl* DulVariable::GetDulVariableControlWithId(int id) const
{
    // Compares full ids, not offsets: with base id 200 the SecondEdit of a range is 206.
    for (const auto& control : m_controls)
        if (control->GetVariableControlId() == id)
            return control.get();
    return nullptr;
}
