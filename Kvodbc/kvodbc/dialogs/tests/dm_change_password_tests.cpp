// The expiry watch through the Driver Manager: the stand-in refuses an
// expired password, the login dialog opens the change-password dialog, and
// the new password signs on and replaces the old one.
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dmtest;
using namespace dmdialog;

namespace {

using Env = DriverEnvironment;

TEST(ChangePasswordPrompt, ExpiredPasswordIsChangedInTheDialogAndTheOldOneNoLongerSignsOn)
{
    Env& env = Env::Get();
    EnsureApplication();
    KvHost host({"AGED:OLDPW1"}, {"--expire", "AGED"});
    env.Register("KVAGED", {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port()),
                            "OptimizedConnectionLimit=2", "CollectionRequired=0"});
    WhenModal(1011, [](QWidget* login) {
        WhenModal(1009, [](QWidget* change) {
            Type(change, 1012, "NEWPW1");
            Type(change, 1009, "NEWPW1");
            Press(change, kOk);
        });
        Type(login, 1012, "OLDPW1");
        Press(login, kOk);
    });
    std::string out;
    {
        Connection c;
        ASSERT_TRUE(SQL_SUCCEEDED(Prompt(c, "DSN=KVAGED;UID=AGED", SQL_DRIVER_COMPLETE, &out)));
        EXPECT_NE(out.find("PWD=NEWPW1;"), std::string::npos) << out;
        EXPECT_EQ(c.Disconnect(), SQL_SUCCESS);  // parked
    }
    Connection old;
    EXPECT_EQ(old.Connect("KVAGED", "AGED", "OLDPW1"), SQL_ERROR);
    Connection renewed;
    EXPECT_TRUE(SQL_SUCCEEDED(renewed.Connect("KVAGED", "AGED", "NEWPW1")));
}

} // namespace
