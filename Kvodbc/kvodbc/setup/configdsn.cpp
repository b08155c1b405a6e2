// ConfigDSN, the export the ODBC installer calls (through the driver's
// Setup module named in odbcinst.ini) to add, configure or remove a data
// source of the driver.
#include "datasourcesetup.h"
#include "languagelibrary.h"

extern "C" __attribute__((visibility("default"))) int ConfigDSN(void* parentWindow, unsigned short request,
                                                                const char* driver, const char* attributes)
{
    DataSourceSetup setup;
    return setup.Run(parentWindow, request, driver, attributes, LanguageLibrary::DriverFolder()) ? 1 : 0;
}
