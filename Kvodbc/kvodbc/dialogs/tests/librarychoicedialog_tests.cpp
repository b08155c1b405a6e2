// The library choice dialog: the job's library list split into names for
// the drop-down, the connection's default collection shown first, OK making
// the chosen library the default collection.
#include "modal_answers.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdio>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// Plays the connection behind the dialog. The callbacks are static and find their object through
// the context pointer; Apply records each value and reports success with 1.
struct FakeConnection {
    // Covers the awkward spellings: leading, doubled and trailing blanks, a quoted name with a
    // blank, and one with a doubled quote inside. Four names are expected from it.
    const char* libraryList = "  KVDEMO  \"MY LIB\" \"A\"\"B C\" QGPL ";
    std::vector<std::string> applied;
    static const char* List(void* context) { return static_cast<FakeConnection*>(context)->libraryList; }
    static int Apply(void* context, const char* value)
    {
        static_cast<FakeConnection*>(context)->applied.push_back(value);
        return 1;
    }
};

class LibraryChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        run = reinterpret_cast<KvoDlgRunDefaultLibraryFn>(ModuleEntry(KVODLG_RUN_DEFAULT_LIBRARY));
        ASSERT_NE(run, nullptr);
        // TESTER is deliberately not in the library list, so a test can tell the current default
        // from the listed names.
        std::snprintf(library.value, sizeof library.value, "%s", "TESTER");
        library.libraryList = FakeConnection::List;
        library.apply = FakeConnection::Apply;
        library.context = &connection;
    }
    KvoDlgRunDefaultLibraryFn run = nullptr;
    KvoDlgDefaultLibrary library{};
    FakeConnection connection;
};

TEST_F(LibraryChoiceDialogTest, ListsTheLibraryListNamesAndSetsTheChosenOne)
{
    QStringList listed;
    QString shown;
    Answer({{false, [&](QWidget* dialog) {
                 auto* box = dialog->findChild<QComboBox*>("1013");
                 shown = box->currentText();
                 for (int i = 0; i < box->count(); ++i)
                     listed << box->itemText(i);
                 // Index 1 is "MY LIB" with its quotes: TESTER is shown as the current text but is
                 // not an entry, so the names count from KVDEMO at 0.
                 box->setCurrentIndex(1);
                 Press(dialog, 1);
             }}});
    EXPECT_EQ(run(&kTexts, &library), KVODLG_OK);
    EXPECT_EQ(shown, "TESTER");
    // Quoted names keep their blanks and quotes.
    EXPECT_EQ(listed, QStringList({"KVDEMO", "\"MY LIB\"", "\"A\"\"B C\"", "QGPL"}));
    EXPECT_EQ(connection.applied, std::vector<std::string>{"\"MY LIB\""});
    EXPECT_STREQ(library.value, "\"MY LIB\"");
}

// A name typed before Cancel must reach neither the connection nor the caller's value.
TEST_F(LibraryChoiceDialogTest, CancelChangesNothing)
{
    Answer({{false, [](QWidget* dialog) {
                 Type(dialog, 1013, "OTHER");
                 Press(dialog, 2);
             }}});
    EXPECT_EQ(run(&kTexts, &library), KVODLG_CANCEL);
    EXPECT_TRUE(connection.applied.empty());
    EXPECT_STREQ(library.value, "TESTER");
}

} // namespace
