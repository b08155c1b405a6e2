#include "connectdialogs.h"

// Until the dialog module is built, nothing is ever shown: the connect goes
// on with the values given, as with SQL_DRIVER_NOPROMPT.
DialogEnd RunConnectDialog(int, SQLHWND, DriverConnectRequest&)
{
    return DialogEnd::NotShown;
}
