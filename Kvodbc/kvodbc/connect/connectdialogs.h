// The connect dialogs (login, collection, library list, change password)
// live in a module of their own, loaded only when one must be shown: the
// application asked for prompting, gave a window, and a display exists.
#pragma once

#include <sql.h>

struct DriverConnectRequest;
class YConnect;

enum class DialogEnd { NotShown, Ok, Cancel, Failed };

// Template ids 1000 login, 1001 collection, 1002 library list.
DialogEnd RunConnectDialog(int templateId, SQLHWND window, DriverConnectRequest& request);

// The library choice before a statement that names *CURLIB or *LIBL, on a
// connection whose library prompt is on: the chosen library becomes the
// connection's default collection. Shown only where a display exists.
DialogEnd RunLibraryChoiceDialog(YConnect& connection);
