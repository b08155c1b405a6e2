// The collection and library-list dialogs of SQLDriverConnect through the
// Driver Manager, against the stand-in's library procedures.
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

using namespace dmtest;
using namespace dmdialog;

namespace {

using Env = DriverEnvironment;

// Control ids; written as decimal text they are the object names that findChild looks up.
constexpr int kCollection = 1013;
constexpr int kLibraryList = 1014;

// Starts with a semicolon so that it can follow a collection value directly: "Collection=?"
// becomes "Collection=?;UID=...;PWD=...".
std::string Credentials() { return std::string(";UID=") + Env::kUser + ";PWD=" + Env::kPassword; }

class CollectionPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env& env = Env::Get();
        EnsureApplication();
        // Asks for a collection only when the string says "?".
        env.Register("KVOPTCOLL", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                   "Port=" + std::to_string(env.host().port()), "CollectionRequired=0"});
    }
    std::string LastCollection() { return Env::Get().IniValue("odbc.ini", "KVOPTCOLL", "LastCollection"); }
};

TEST_F(CollectionPrompt, AskedCollectionIsChosenFromTheServersLibrariesAndRemembered)
{
    Connection c;
    QStringList listed;
    // The answer has to be set up before Prompt, because SQLDriverConnect does not return until
    // the modal dialog has been closed.
    WhenModal(kCollection, [&](QWidget* dialog) {
        auto* box = dialog->findChild<QComboBox*>("1013");
        // The entries are read only after the drop-down has been opened once, so a list that is
        // filled at that moment is seen as well.
        box->showPopup();
        box->hidePopup();
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        // indexOf gives -1 when KVDEMO is not among the entries, and that index selects nothing.
        box->setCurrentIndex(static_cast<int>(listed.indexOf("KVDEMO")));
        Press(dialog, kOk);
    });
    std::string out;
    ASSERT_TRUE(SQL_SUCCEEDED(Prompt(c, "DSN=KVOPTCOLL;Collection=?" + Credentials(), SQL_DRIVER_COMPLETE, &out)));
    EXPECT_TRUE(listed.contains("KVDEMO")) << listed.join(",").toStdString();
    EXPECT_NE(out.find("Collection=KVDEMO;"), std::string::npos) << out;
    EXPECT_EQ(LastCollection(), "KVDEMO");
}

TEST_F(CollectionPrompt, CancelConnectsWithTheCollectionAsItWas)
{
    Connection c;
    // A name is typed before Cancel so that a leak would show, either in the completed string or
    // in the remembered collection. Cancel drops only the edit here: the connection itself still
    // has to succeed.
    WhenModal(kCollection, [](QWidget* dialog) {
        Type(dialog, kCollection, "OTHERLIB");
        Press(dialog, kCancel);
    });
    std::string out;
    ASSERT_TRUE(SQL_SUCCEEDED(Prompt(c, "DSN=KVOPTCOLL;Collection=?" + Credentials(), SQL_DRIVER_COMPLETE, &out)));
    EXPECT_EQ(out.find("OTHERLIB"), std::string::npos) << out;
    EXPECT_NE(LastCollection(), "OTHERLIB");
}

// A given collection, or no prompting, never shows the dialog.
TEST_F(CollectionPrompt, NotAskedWithoutQuestionMarkOrPrompting)
{
    // Each case removes one of the two conditions for asking: the first may prompt but names its
    // collection, the second says "?" but forbids prompting.
    struct Case {
        const char* collection;
        SQLUSMALLINT completion;
    } cases[] = {{"KVDEMO", SQL_DRIVER_COMPLETE}, {"?", SQL_DRIVER_NOPROMPT}};
    for (const Case& k : cases) {
        Connection c;
        bool shown = false;
        // Pressing Cancel keeps an unexpected dialog from blocking the test, which then fails on
        // the shown flag.
        QPointer<QObject> watch = WhenModal(kCollection, [&](QWidget* dialog) {
            shown = true;
            Press(dialog, kCancel);
        });
        std::string in = std::string("DSN=KVOPTCOLL;Collection=") + k.collection + Credentials();
        EXPECT_TRUE(SQL_SUCCEEDED(Prompt(c, in, k.completion, nullptr))) << k.collection;
        EXPECT_FALSE(shown) << k.collection;
        // With no dialog the watch is still waiting, and its callback refers to locals of this
        // round, so it must go before they do. If it has already been destroyed, the QPointer is
        // null and the delete does nothing.
        delete watch;
    }
}

// A user whose profile offers a library list; the data source names the
// list the session starts with.
class LibraryListPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env& env = Env::Get();
        EnsureApplication();
        // A host of its own, since the shared one is not started with this user and library list.
        // The data source below points to its port.
        host = std::make_unique<KvHost>(std::vector<std::string>{"LISTER:SECRET3"},
                                        std::vector<std::string>{"--library-list", "LISTER:KVDEMO"});
        env.Register("KVLISTS", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                 "Port=" + std::to_string(host->port()), "LibraryList=KVDEMO"});
    }
    std::unique_ptr<KvHost> host;
};

TEST_F(LibraryListPrompt, RefusedListIsShownAndTheOfferedOneThenConnects)
{
    Connection c;
    QStringList boxes;
    QString offered, description;
    int tries = 0;
    QTimer timer;
    // One repeating timer answers everything, because the same dialog needs two answers with
    // message boxes in between. It fires inside the event loops that the modal windows run.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto* list = window->findChild<QComboBox*>(QString::number(kLibraryList));
        // After the first try the dialog is left alone until a refusal box has been seen,
        // otherwise the second answer could overtake the refusal. After two tries nothing more is
        // typed.
        if (list == nullptr || (tries == 1 && boxes.isEmpty()) || tries == 2)
            return;
        // The first pass notes what the dialog offered before anything is typed over it, then
        // sends NOSUCHLIB; the second pass sends the noted KVDEMO.
        if (++tries == 1) {
            offered = list->currentText();
            description = window->findChild<QLabel*>("1015")->text();
        }
        const QString typed = tries == 1 ? "NOSUCHLIB" : offered;
        // From a timer of its own: the refusal's boxes run a nested loop.
        QTimer::singleShot(0, window, [window, typed] {
            Type(window, kLibraryList, typed);
            Press(window, kOk);
        });
    });
    timer.start(10);
    std::string out;
    SQLRETURN rc = Prompt(c, "DSN=KVLISTS;UID=LISTER;PWD=SECRET3", SQL_DRIVER_COMPLETE, &out);
    timer.stop();
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << rc;
    EXPECT_EQ(offered, "KVDEMO");
    EXPECT_EQ(description, "Library list of user LISTER");
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(boxes.join("\n").contains("NOSUCHLIB")) << boxes.join("\n").toStdString();
    EXPECT_NE(out.find("LibraryList=KVDEMO;"), std::string::npos) << out;
    EXPECT_EQ(Env::Get().IniValue("odbc.ini", "KVLISTS", "LastLibraryList"), "KVDEMO");
}

} // namespace
