// The demo library a new data folder starts with: a few small tables that a
// first connection can query.
#pragma once

#include <string>

namespace kvhost {

class LibraryStore;

constexpr char kDemoLibrary[] = "KVDEMO";

// Creates the library and its tables unless the library exists; false with
// a reason.
bool createDemoLibrary(LibraryStore& store, std::string& why);

} // namespace kvhost
