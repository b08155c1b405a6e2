// DulReadOdbcSetting: one call of the installer library, whose values end
// well inside the buffer (unixODBC cuts them at 259 bytes).
#include "DulOdbcIni.h"

#include <odbcinst.h>

CString DulReadOdbcSetting(const char* section, const char* key, const char* defaultText, const char* file)
{
    char buffer[1024] = {};
    SQLGetPrivateProfileString(section, key, defaultText, buffer, sizeof buffer, file);
    return CString(buffer);
}
