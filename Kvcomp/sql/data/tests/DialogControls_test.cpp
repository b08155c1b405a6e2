// The dialog controls of the SQL components offscreen: the owner-drawn combo
// box (items owned and found by field, the fill request before the list
// drops, tab stops), the list helpers and the status window's Cancel.
#include "DulListBoxes.h"
#include "DulMessageHandler.h"
#include "DulOwnerDrawComboBox.h"
#include "DulStatusDialog.h"
#include "DulTabStopDelegate.h"

#include <KvWindowMessage.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

// Every test here builds widgets, which need a QApplication. SetUp makes one when the process has
// none yet and leaves it alive, so the tests that follow share it.
class OwnerDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QApplication::instance()) {
            // QApplication takes argc by reference and needs argc and argv valid for as long as it
            // lives, so they are static and outlast SetUp.
            static int argc = 1;
            static char name[] = "KVSQL_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

// Counts the fill requests a box sends, and what the box shows then.
class FillTarget : public QObject {
public:
    // Runs inside the box's showPopup, before the list opens. LParam carries the box that asks; an
    // event that is not the fill message goes on to QObject, so ordinary Qt events keep working.
    bool event(QEvent* e) override
    {
        auto* message = KvWindowMessage::From(e);
        if (!message || message->Message() != kFill)
            return QObject::event(e);
        ++requests;
        auto* box = reinterpret_cast<DulOwnerDrawComboBox*>(message->LParam());
        // The box owns the string once AddItem has taken it, so nothing is deleted here.
        box->AddItem(new CString("Red\tR"));
        message->SetResult(1);
        return true;
    }
    static constexpr unsigned kFill = 0x400 + 329;
    int requests = 0;
};

} // namespace

TEST_F(OwnerDrawn, ItemsAreFoundByTheirTabSeparatedField)
{
    // The items get the indexes 0 to 3 in this order, and the cases below name them by index. "R"
    // as field 1 fits items 0, 2 and 3, so asking again with the last index found walks through
    // them; after 3 the search ends with -1 and does not wrap round to 0.
    DulOwnerDrawComboBox box;
    for (const char* text : {"Red\tR", "Blue\tB", "R", "Dark red\tR"})
        ASSERT_GE(box.AddItem(new CString(text)), 0);
    const struct {
        int after;
        const char* text;
        unsigned field;
        int found;
    } cases[] = {
        {-1, "R", 1, 0},   // the value field of a described item
        {0, "R", 1, 2},    // an item without tabs is compared whole, whatever the field
        {2, "R", 1, 3},    // searching goes on after the index given
        {3, "R", 1, -1},
        {-1, "Blue", 0, 1},
        {-1, "Blu", 0, -1}, // exactly, not as a prefix
        {-1, "B", 2, 1},    // an item with fewer fields is compared by its last
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.FindItem(c.after, c.text, c.field), c.found) << c.text << " after " << c.after;
}

TEST_F(OwnerDrawn, AFullBoxRefusesAnItemAndLeavesItToTheCaller)
{
    DulOwnerDrawComboBox box;
    box.setMaxCount(1);
    EXPECT_EQ(box.AddItem(new CString("A")), 0);
    auto* refused = new CString("B");
    // Ownership passes only with an index of 0 or more. On -1 the caller must delete the string,
    // while deleting one that was accepted would leave the box with a dangling pointer.
    EXPECT_EQ(box.AddItem(refused), -1);
    EXPECT_EQ(std::string(*refused), "B"); // still the caller's, and readable
    delete refused;
    EXPECT_EQ(box.count(), 1);
}

TEST_F(OwnerDrawn, CreateGivesTheIdAndTheStyle)
{
    QWidget parent;
    auto* box = new DulOwnerDrawComboBox;
    // RECT holds left, top, right and bottom, QRect a position and a size: 105 - 5 gives the width
    // 100, and 30 - 6 the height 24. The box is made without a parent; Create puts it under the
    // one given, which then deletes it.
    ASSERT_TRUE(box->Create(DulOwnerDrawComboBox::DropDownList, RECT{5, 6, 105, 30}, &parent, 9649));
    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(KvControlId(box), 9649u);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->geometry(), QRect(5, 6, 100, 24));
}

TEST_F(OwnerDrawn, TheOwnerFillsTheListOnceBeforeItDropsDown)
{
    QWidget dialog;
    FillTarget target;
    auto* box = new DulOwnerDrawComboBox(&dialog);
    box->setAccessibleName("Filled");
    box->SetMessageHandlers(&target, FillTarget::kFill);
    dialog.show();
    // The count is checked right after the call, with no event loop run between, so the request
    // has to be sent and answered within showPopup itself.
    box->showPopup();
    EXPECT_EQ(target.requests, 1);
    EXPECT_EQ(box->count(), 1);
    box->showPopup(); // already dropped down: no second request
    EXPECT_EQ(target.requests, 1);
    box->hidePopup();
}

TEST_F(OwnerDrawn, FieldsStartAtTheirTabStops)
{
    const QFontMetrics metrics(QApplication::font());
    const int wide = metrics.horizontalAdvance(QStringLiteral("A long description"));
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    EXPECT_EQ(DulTabStopDelegate::FieldStarts({"Red", "R"}, metrics, {wide}), (QVector<int>{0, wide}));
    // A field past the last stop goes one blank after the text.
    const int end = metrics.horizontalAdvance(QStringLiteral("Red"));
    // The stop lies in the middle of "Red", so the text has already passed it. With "Red" 20
    // pixels wide and a blank of 4, the stop is at 10 and the second field starts at 24.
    EXPECT_EQ(DulTabStopDelegate::FieldStarts({"Red", "R"}, metrics, {end / 2}), (QVector<int>{0, end + blank}));
    EXPECT_EQ(DulTabStopDelegate::FieldStarts({"R"}, metrics, {wide}), (QVector<int>{0}));
}

TEST_F(OwnerDrawn, CharacterTabStopsCountAverageCharacters)
{
    DulOwnerDrawComboBox box;
    box.SetCharacterTabStops(12);
    auto* painter = dynamic_cast<DulTabStopDelegate*>(box.itemDelegate());
    ASSERT_NE(painter, nullptr);
    // Stops are set in characters but kept in pixels, converted with the font of the widget
    // itself: 12 becomes 12 average character widths.
    EXPECT_EQ(painter->TabStops(), QVector<int>{12 * box.fontMetrics().averageCharWidth()});
    QListWidget list;
    // An ordinary QListWidget has no tab stops of its own, so the helper gives it the drawing
    // delegate, which the cast below finds.
    SetListBoxTabStops(7, list);
    painter = dynamic_cast<DulTabStopDelegate*>(list.itemDelegate());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->TabStops(), QVector<int>{7 * list.fontMetrics().averageCharWidth()});
}

TEST_F(OwnerDrawn, TheScrollWidthOnlyGrows)
{
    QListWidget list;
    const int average = list.fontMetrics().averageCharWidth();
    SetListBoxScrollWidth(40, list);
    auto* painter = dynamic_cast<DulTabStopDelegate*>(list.itemDelegate());
    ASSERT_NE(painter, nullptr);
    // Asking for 40 characters reserves 60 average widths. The later call with 10 asks for less
    // than is reserved and changes nothing, so a short text added last cannot cut off a longer
    // one.
    EXPECT_EQ(painter->MinimumWidth(), 60 * average);
    SetListBoxScrollWidth(10, list);
    EXPECT_EQ(painter->MinimumWidth(), 60 * average);
    list.addItem(QStringLiteral("x"));
    EXPECT_GE(list.sizeHintForColumn(0), 60 * average);
}

TEST_F(OwnerDrawn, ShowEnableWindowShowsAndEnablesTogether)
{
    QWidget parent;
    QWidget child(&parent);
    // Qt reports a child as visible only while its parent is visible too, so the parent has to be
    // shown first.
    parent.show();
    ShowEnableWindow(child, 0);
    EXPECT_FALSE(child.isVisible());
    EXPECT_FALSE(child.isEnabled());
    ShowEnableWindow(child, 1);
    EXPECT_TRUE(child.isVisible());
    EXPECT_TRUE(child.isEnabled());
}

TEST_F(OwnerDrawn, TheStatusWindowShowsAtThePumpAndCancelsThroughItsButton)
{
    int cancelled = 0;
    const CString comment("Retrieving values for 'REGION'.");
    const CString title("Values");
    // The dialog gets the address of cancelled and sets it to 1 on a cancel, so the variable has
    // to live as long as the dialog.
    DulStatusDialog status(nullptr, &comment, &title, &cancelled, 0, 0);
    EXPECT_FALSE(status.IsShown()) << "no window before the pump runs";
    DulMessageHandler::CheckMessages(0); // what the engine calls between two fetches
    QWidget* window = status.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Values");
    // The controls are found by object name, which is the control id as text: "1009" is the label
    // with the comment, "2" the Cancel button.
    EXPECT_EQ(window->findChild<QLabel*>("1009")->text(), "Retrieving values for 'REGION'.");
    window->findChild<QPushButton*>("2")->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(status.IsCancelled());
    EXPECT_FALSE(status.IsShown());
    // The pump is what opened the window the first time, so it is run once more to show that the
    // cancelled state lasts.
    DulMessageHandler::CheckMessages(0);
    EXPECT_FALSE(status.IsShown()) << "a cancelled dialog never shows again";
}
