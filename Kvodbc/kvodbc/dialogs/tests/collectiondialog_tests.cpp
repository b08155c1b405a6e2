// The collection dialog as the driver shows it: the server's libraries
// listed when the drop-down first opens, the chosen one's description, and
// OK setting the collection through the driver's callback.
#include "modal_answers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace dlgtest;

namespace {

// The driver's side: two libraries to list, a collection it refuses, and
// the diagnostics of the last refusal.
struct FakeServer {
    // Counts the calls of Fill, so that a test can tell when and how often the list was asked for.
    int fills = 0;
    bool fillFails = false;
    // Every value sent, refused ones included, in order.
    std::vector<std::string> applied;
    std::vector<std::string> pending;
    QWidget* reenter = nullptr;  // pressed OK and Cancel again from inside apply

    static int Fill(void* context, void* list, KvoDlgAddEntryFn add)
    {
        auto* self = static_cast<FakeServer*>(context);
        ++self->fills;
        if (self->fillFails) {
            // The failure leaves its text for Next to hand out; 0 tells the dialog that the
            // listing failed.
            self->pending = {"[KVODBC][Host] Not authorized to list libraries."};
            return 0;
        }
        add(list, "KVDEMO", "Demonstration tables");
        // Name and description are the same on purpose: the dialog is expected to show no
        // description for such an entry.
        add(list, "QGPL", "QGPL");
        return 1;
    }
    static int Apply(void* context, const char* value)
    {
        auto* self = static_cast<FakeServer*>(context);
        self->applied.push_back(value);
        // exchange() clears the pointer before the clicks, so a nested Apply, should the dialog
        // let one through, would be recorded but not click again.
        if (QWidget* dialog = std::exchange(self->reenter, nullptr)) {
            // Buttons are found by their control id as object name: "1" is OK, "2" is Cancel.
            dialog->findChild<QPushButton*>("1")->click();
            dialog->findChild<QPushButton*>("2")->click();
        }
        if (std::string(value) != "NOSUCH")
            return 1;
        self->pending = {"[KVODBC][Host] Library NOSUCH not found. (server value)"};
        return 0;
    }
    static const char* Next(void* context, long* native)
    {
        auto* self = static_cast<FakeServer*>(context);
        // The caller gets a bare pointer, so the text lives in a static string and stays valid
        // until the next call that returns one.
        static std::string current;
        *native = 0;
        // Null ends the list of diagnostics.
        if (self->pending.empty())
            return nullptr;
        current = self->pending.front();
        self->pending.erase(self->pending.begin());
        return current.c_str();
    }
};

QComboBox* Box(QWidget* dialog) { return dialog->findChild<QComboBox*>("1013"); }
QString Description(QWidget* dialog) { return dialog->findChild<QLabel*>("1015")->text(); }

void Choose(QWidget* dialog, int index)
{
    // Changing the index from code does not raise activated, which Qt keeps for the user's choice,
    // so it is emitted by hand.
    Box(dialog)->setCurrentIndex(index);
    emit Box(dialog)->activated(index);
}

class CollectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        run = reinterpret_cast<KvoDlgRunLibraryChoiceFn>(ModuleEntry(KVODLG_RUN_COLLECTION));
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null entry.
        ASSERT_NE(run, nullptr);
        // The value before the dialog opens; tests compare against it to see whether anything was
        // handed back.
        std::snprintf(choice.value, sizeof choice.value, "%s", "START");
        choice.fill = FakeServer::Fill;
        choice.apply = FakeServer::Apply;
        choice.nextDiagnostic = FakeServer::Next;
        choice.context = &server;
    }
    int Run(std::vector<Step> steps)
    {
        // The answers must be queued first, because run() does not return until the dialog has
        // ended. A step marked true answers a message box, one marked false the dialog itself.
        Answer(std::move(steps));
        return run(&kTexts, &choice);
    }
    KvoDlgRunLibraryChoiceFn run = nullptr;
    KvoDlgLibraryChoice choice{};
    FakeServer server;
};

TEST_F(CollectionDialogTest, DropDownListsTheLibrariesOnceAndShowsTheChosenDescription)
{
    QString caption, typedAfterFill, chosen, repeated, edited;
    int end = Run({{false, [&](QWidget* dialog) {
                        caption = dialog->windowTitle();
                        EXPECT_EQ(Box(dialog)->currentText(), "START");
                        EXPECT_EQ(server.fills, 0);  // nothing asked before the list opens
                        Box(dialog)->showPopup();
                        Box(dialog)->hidePopup();
                        typedAfterFill = Box(dialog)->currentText();
                        Choose(dialog, 0);
                        chosen = Description(dialog);
                        Choose(dialog, 1);
                        repeated = Description(dialog);
                        Choose(dialog, 0);
                        // The typed name matches no entry, so the description of the entry chosen
                        // before must go.
                        Type(dialog, 1013, "KVDEMO2");
                        edited = Description(dialog);
                        // The second opening must use the entries already there; the count of 1
                        // below covers both openings.
                        Box(dialog)->showPopup();
                        Box(dialog)->hidePopup();
                        // Typed, not chosen, so the value applied comes from the text and not from
                        // a list index.
                        Type(dialog, 1013, "KVDEMO");
                        Press(dialog, 1);
                    }}});
    EXPECT_EQ(end, KVODLG_OK);
    EXPECT_EQ(caption, "Select Collection");
    EXPECT_EQ(server.fills, 1);
    EXPECT_EQ(typedAfterFill, "START");  // filling keeps what was there
    EXPECT_EQ(chosen, "Demonstration tables");
    EXPECT_EQ(repeated, "");  // a description that repeats the name
    EXPECT_EQ(edited, "");
    EXPECT_EQ(server.applied, std::vector<std::string>{"KVDEMO"});
    EXPECT_STREQ(choice.value, "KVDEMO");
}

TEST_F(CollectionDialogTest, RefusedCollectionIsShownAndCancelThenHandsNothingBack)
{
    QString shown;
    int end = Run({{false, [](QWidget* dialog) {
                        Type(dialog, 1013, "NOSUCH");
                        Press(dialog, 1);
                    }},
                   {true, [&](QWidget* box) { shown = Acknowledge(box); }},
                   {false, [](QWidget* dialog) { Press(dialog, 2); }}});
    EXPECT_EQ(end, KVODLG_CANCEL);
    EXPECT_EQ(shown, "[KVODBC][Host] Library NOSUCH not found. (server value)");
    // NOSUCH did reach Apply, yet the request still holds its first value because the refused try
    // must not be written to it.
    EXPECT_STREQ(choice.value, "START");
}

TEST_F(CollectionDialogTest, FailedListingIsShownAndTheTypedNameStays)
{
    server.fillFails = true;
    QString shown, kept;
    int end = Run({{false, [](QWidget* dialog) {
                        Type(dialog, 1013, "MYLIB");
                        // The listing fails while the list is opening, so the next step meets the
                        // message box and the one after it finds the dialog still open.
                        Box(dialog)->showPopup();
                        Box(dialog)->hidePopup();
                    }},
                   {true, [&](QWidget* box) { shown = Acknowledge(box); }},
                   {false, [&](QWidget* dialog) {
                        kept = Box(dialog)->currentText();
                        Press(dialog, 1);
                    }}});
    EXPECT_EQ(end, KVODLG_OK);
    EXPECT_EQ(shown, "[KVODBC][Host] Not authorized to list libraries.");
    EXPECT_EQ(kept, "MYLIB");
    // A name typed without any list to choose from is applied like another; Apply refuses NOSUCH
    // alone.
    EXPECT_STREQ(choice.value, "MYLIB");
}

TEST_F(CollectionDialogTest, NameHoldsAtMost131Characters)
{
    const std::string longName(140, 'L');
    Run({{false, [&](QWidget* dialog) {
              Type(dialog, 1013, QString::fromStdString(longName));
              Press(dialog, 1);
          }}});
    // Of the 140 characters typed, the first 131 are kept and the last 9 dropped.
    EXPECT_EQ(std::string(choice.value), longName.substr(0, 131));
}

// A second OK or a Cancel while the first OK is still at the server is ignored.
TEST_F(CollectionDialogTest, OkAndCancelDuringAnOkAreIgnored)
{
    int end = Run({{false, [&](QWidget* dialog) {
                        // Makes Apply click OK and Cancel while the first OK is still waiting for
                        // its answer.
                        server.reenter = dialog;
                        Type(dialog, 1013, "KVDEMO");
                        Press(dialog, 1);
                    }}});
    // OK as the result shows that the nested Cancel had no effect; the single entry in applied
    // shows the same for the nested OK.
    EXPECT_EQ(end, KVODLG_OK);
    EXPECT_EQ(server.applied, std::vector<std::string>{"KVDEMO"});
}

} // namespace
