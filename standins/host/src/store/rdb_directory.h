// The host's relational database directory (QSYS/QADBXRDBD): the server's
// own database name and the remote databases a run adds, which every user
// reads, as a DRDA client checks a name against it.
#pragma once

#include <string>
#include <vector>

namespace kvhost {

class LibraryStore;

// The directory of QSYS: the local entry (its address *LOCAL) and each
// remote one (the loopback address), kept across runs; false with a reason.
bool fillRdbDirectory(const LibraryStore& store, const std::string& localName, const std::vector<std::string>& remotes,
                      std::string& why);
// The names in the directory, in name order.
std::vector<std::string> rdbDirectoryNames(const LibraryStore& store);

// Whether a name may be a directory entry: 1 to 18 of A-Z, 0-9 and _.
bool isRdbName(const std::string& name);

} // namespace kvhost
