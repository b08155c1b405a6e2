// A stand-in of the OEM library GARVEN32.so for the tests of the registry
// base: built with or without its export into a folder of its own.
#ifndef KV_WITHOUT_EXPORT
extern "C" __attribute__((visibility("default"))) const char* OEMGetRegistryBase()
{
    return "\\HKEY_CURRENT_USER\\Software\\Acme\\Olap";
}
#endif
