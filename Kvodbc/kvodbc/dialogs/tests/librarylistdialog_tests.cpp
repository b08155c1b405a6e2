// The library-list dialog as the driver shows it: filled from the server as
// it opens, with the request's list (or the first offered) chosen.
#include "modal_answers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include <cstdio>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// Plays the server that offers the lists. It counts the fills, records what is applied and holds
// at most one diagnostic, which is pending only after a failed fill.
struct OfferedLists {
    int fills = 0;
    bool fillFails = false;
    std::vector<std::string> applied;
    bool pending = false;

    static int Fill(void* context, void* list, KvoDlgAddEntryFn add)
    {
        auto* self = static_cast<OfferedLists*>(context);
        ++self->fills;
        // Set on each fill, so a successful one also clears a diagnostic left from before.
        self->pending = self->fillFails;
        if (self->fillFails)
            return 0;
        add(list, "KVDEMO QGPL", "Warehouse reports");
        // The description only repeats the name; the second case below expects the dialog to show
        // an empty description for it.
        add(list, "QGPL", "QGPL");
        return 1;
    }
    static int Apply(void* context, const char* value)
    {
        static_cast<OfferedLists*>(context)->applied.push_back(value);
        return 1;
    }
    // Hands out the message once and then null, which tells the reader that there are no more.
    static const char* Next(void* context, long* native)
    {
        auto* self = static_cast<OfferedLists*>(context);
        *native = 0;
        if (!self->pending)
            return nullptr;
        self->pending = false;
        return "[KVODBC][Host] Library lists not available.";
    }
};

class LibraryListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        run = reinterpret_cast<KvoDlgRunLibraryChoiceFn>(ModuleEntry(KVODLG_RUN_LIBRARY_LIST));
        ASSERT_NE(run, nullptr);
        choice.fill = OfferedLists::Fill;
        choice.apply = OfferedLists::Apply;
        choice.nextDiagnostic = OfferedLists::Next;
        // The callbacks reach the server through this pointer, so the fixture's own object has to
        // stay in place.
        choice.context = &server;
    }
    KvoDlgRunLibraryChoiceFn run = nullptr;
    KvoDlgLibraryChoice choice{};
    OfferedLists server;
};

TEST_F(LibraryListDialogTest, OpensFilledWithTheRequestedOrFirstListChosen)
{
    struct Case {
        const char* requested;
        const char* shown;
        const char* description;
    } cases[] = {
        {"", "KVDEMO QGPL", "Warehouse reports"},  // none asked for: the first
        {"qgpl", "QGPL", ""},                      // the request's, in any letter case
        {"MYLIB", "MYLIB", ""},                    // a list of its own stays as typed
    };
    for (const Case& k : cases) {
        std::snprintf(choice.value, sizeof choice.value, "%s", k.requested);
        // Assigning in place resets the counters and records for each case while choice.context
        // stays valid.
        server = {};
        QString shown, description;
        Answer({{false, [&](QWidget* dialog) {
                     shown = dialog->findChild<QComboBox*>("1014")->currentText();
                     description = dialog->findChild<QLabel*>("1015")->text();
                     Press(dialog, 1);
                 }}});
        EXPECT_EQ(run(&kTexts, &choice), KVODLG_OK) << k.requested;
        EXPECT_EQ(server.fills, 1) << k.requested;
        EXPECT_EQ(shown, k.shown) << k.requested;
        EXPECT_EQ(description, k.description) << k.requested;
        // OK applies the text as shown, even if the user changed nothing: a request for "qgpl" is
        // applied as "QGPL", the spelling the server offered.
        EXPECT_EQ(server.applied, std::vector<std::string>{k.shown}) << k.requested;
    }
}

TEST_F(LibraryListDialogTest, FailedListingIsShownAndTheRequestedListStays)
{
    std::snprintf(choice.value, sizeof choice.value, "%s", "KVDEMO");
    server.fillFails = true;
    QString shown, kept;
    // The list is filled while the dialog opens, so the message box has to be answered first and
    // the dialog after it. The dialog still opens after the failure, with the requested list as
    // its text.
    Answer({{true, [&](QWidget* box) { shown = Acknowledge(box); }},
            {false, [&](QWidget* dialog) {
                 kept = dialog->findChild<QComboBox*>("1014")->currentText();
                 Press(dialog, 2);
             }}});
    EXPECT_EQ(run(&kTexts, &choice), KVODLG_CANCEL);
    EXPECT_EQ(shown, "[KVODBC][Host] Library lists not available.");
    EXPECT_EQ(kept, "KVDEMO");
    EXPECT_TRUE(server.applied.empty());
}

} // namespace
