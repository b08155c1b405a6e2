// The report engine's binding of the OLAP client libraries, made on first
// use: essapin.so and essotln.so from $ARBORPATH/bin (or, without ARBORPATH,
// from the report library's own folder), their 24 entry points and the API
// instance.
#pragma once

#include "EssApi.h"

#include <mfc/CString.h>

// True when the API is ready; else false with the reason in the message text.
bool ensureEssbase();
// Ends the API instance and frees both libraries.
void unloadEssbase();

namespace EssBinding {
constexpr char kApiLibrary[] = "essapin.so";
constexpr char kOutlineLibrary[] = "essotln.so";
constexpr char kPathVariable[] = "ARBORPATH";

bool IsReady();
EssHandle Instance();
const EssEntryPoints& Entries();
// The folder both libraries are loaded from, with its trailing slash.
CString LibraryFolder();
// The folder of the module this code is linked into (with its closing "/"); empty when unknown.
CString OwnFolder();
} // namespace EssBinding
