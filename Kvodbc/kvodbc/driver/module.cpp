// Start-up and unload of KVODBC.so: run by the loader, once per process.
#include "driverapp.h"

namespace {

__attribute__((constructor)) void DriverLoaded()
{
    DriverApp::Instance().InitInstance();
}

__attribute__((destructor)) void DriverUnloaded()
{
    DriverApp::Instance().ExitInstance();
}

} // namespace
