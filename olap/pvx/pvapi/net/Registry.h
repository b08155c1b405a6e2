// Where the library's settings lie: the registry base (from GARVEN32.so in
// the library's folder, else HKEY_CURRENT_USER\Software\Kestrova\Pivora),
// registry key texts as KvRegistry paths, the packet-size setting and the
// dialogs' DBCS font.
#pragma once

#include <QString>
#include <string>

namespace pvapi {

// The base GARVEN32.so in folder gives ("OEMGetRegistryBase", one leading
// backslash dropped; empty without the export); without the library the
// library's own base.
std::string FetchRegistryBase(const std::string& folder);
extern const char* const kOwnRegistryBase;

// A key text as a KvRegistry path: "HKEY_CURRENT_USER\X" is X with '/'
// separators; any other text lies under the classes root, Software/Classes/.
QString RegistryPath(const std::string& keyText);
// The key of the server list under the base.
QString ServerListKey(const std::string& base);

// Software/Kestrova/Query/Options, "PVAPIPacketSize": 32000 unless a number
// from 16 to 16 MiB.
int PacketSizeSetting();

// The DBCS font of the dialogs (a CJK locale only): its name and its size
// (0 when none is set).
bool UsesDbcsFont();
QString DbcsFontName(const std::string& base);
int DbcsFontSize(const std::string& base);

} // namespace pvapi
