// Making unixODBC read odbc.ini and odbcinst.ini afresh after a test rewrote
// them by other means than its own installer calls. Shared by the fixtures
// that change data sources between tests.
#pragma once

#include <odbcinst.h>

#include <string>

namespace kvtest {

// unixODBC keeps every value it read from an ini file for about twenty
// seconds, whatever happens to the file, and forgets them all only when it
// writes an ini file itself. The write goes to a scratch file of the test's
// own folder by full path: a bare file name would land in odbc.ini.
inline void ForgetCachedIniValues(const std::string& folder)
{
    SQLWritePrivateProfileString("kvtest", "refreshed", "1", (folder + "/ini-cache-refresh.ini").c_str());
}

} // namespace kvtest
