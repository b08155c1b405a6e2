// Every connect dialog of the module, as the driver shows it: each label
// with a mnemonic names its field, no mnemonic serves two controls, and
// Tab goes through the fields, then OK and Cancel.
#include "modal_answers.h"
#include "window_rules.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

using namespace dlgtest;

namespace {

// What one dialog yielded. The first two lists hold offenders and should stay empty; the third is
// the order in which Tab reached the controls.
struct WindowCheck {
    std::vector<std::string> unnamedLabels, sharedMnemonics, tabWalk;
};

// Checks the dialog shown and cancels it.
Step CheckAndCancel(WindowCheck& check, int firstField)
{
    // The check is captured by reference, so it must outlive the run of the dialog. Everything is
    // measured before Cancel closes the window.
    return {false, [&check, firstField](QWidget* dialog) {
                check = {kvtest::LabelsWithoutBuddy(dialog), kvtest::SharedMnemonics(dialog),
                         kvtest::TabWalk(dialog, firstField)};
                Press(dialog, 2);
            }};
}

// The login refuses the password as expired, which opens the change-password dialog.
struct ExpiringLogin {
    // Set by Connect and cleared once Next has reported it, so one attempt yields one diagnostic
    // and the following call ends the list with null.
    bool expired = false;
    static int Connect(void* context, const char*, const char*)
    {
        static_cast<ExpiringLogin*>(context)->expired = true;
        return 0;
    }
    static const char* Next(void* context, long* native)
    {
        auto* self = static_cast<ExpiringLogin*>(context);
        if (!self->expired)
            return nullptr;
        self->expired = false;
        *native = 8932;
        return "Password has expired.";
    }
};

int RunLogin(std::vector<Step> steps)
{
    ExpiringLogin host;
    KvoDlgLogin login{};
    login.dataSource = "WAREHOUSE";
    login.connect = ExpiringLogin::Connect;
    login.nextDiagnostic = ExpiringLogin::Next;
    login.context = &host;
    // Queued first, because the entry called below runs the dialog and the steps are what closes
    // it.
    Answer(std::move(steps));
    return reinterpret_cast<KvoDlgRunLoginFn>(ModuleEntry(KVODLG_RUN_LOGIN))(&kTexts, &login);
}

// Serves the collection and the library list dialogs alike: both take the same choice struct and
// differ in the entry's name.
int RunChoice(const char* entry, std::vector<Step> steps)
{
    KvoDlgLibraryChoice choice{};
    Answer(std::move(steps));
    return reinterpret_cast<KvoDlgRunLibraryChoiceFn>(ModuleEntry(entry))(&kTexts, &choice);
}

int RunDefaultLibrary(std::vector<Step> steps)
{
    KvoDlgDefaultLibrary library{};
    Answer(std::move(steps));
    return reinterpret_cast<KvoDlgRunDefaultLibraryFn>(ModuleEntry(KVODLG_RUN_DEFAULT_LIBRARY))(&kTexts, &library);
}

TEST(ConnectDialogWindows, LabelsNameTheirFieldsAndTabFollowsTheFieldsThenTheButtons)
{
    EnsureApplication();
    struct Case {
        const char* dialog;
        std::function<void(WindowCheck&)> run;
        std::vector<std::string> tabWalk;
    };
    const Case cases[] = {
        {"sign on", [](WindowCheck& c) { RunLogin({CheckAndCancel(c, 1011)}); }, {"1011", "1012", "1", "2"}},
        {"change password",
         [](WindowCheck& c) {
             // OK on the login brings the expired password, so the second step meets the
             // change-password dialog. Cancelling that returns to the login, which the third step
             // must cancel as well or the run would not end.
             RunLogin({{false, [](QWidget* login) { Press(login, 1); }}, CheckAndCancel(c, 1012),
                       {false, [](QWidget* login) { Press(login, 2); }}});
         },
         {"1012", "1009", "1", "2"}},
        {"collection", [](WindowCheck& c) { RunChoice(KVODLG_RUN_COLLECTION, {CheckAndCancel(c, 1013)}); },
         {"1013", "1", "2"}},
        {"library list", [](WindowCheck& c) { RunChoice(KVODLG_RUN_LIBRARY_LIST, {CheckAndCancel(c, 1014)}); },
         {"1014", "1", "2"}},
        {"library choice", [](WindowCheck& c) { RunDefaultLibrary({CheckAndCancel(c, 1013)}); },
         {"1013", "1", "2"}},
    };
    for (const Case& c : cases) {
        // A new check for each dialog. If the dialog never appeared, the two offender lists would
        // be empty and pass; the empty Tab walk is what fails then.
        WindowCheck check;
        c.run(check);
        EXPECT_EQ(check.unnamedLabels, std::vector<std::string>()) << c.dialog;
        EXPECT_EQ(check.sharedMnemonics, std::vector<std::string>()) << c.dialog;
        EXPECT_EQ(check.tabWalk, c.tabWalk) << c.dialog;
    }
}

} // namespace
