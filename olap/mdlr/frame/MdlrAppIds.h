// The programs that may host this library: their log-in application ids, the
// module names they go by, and which of them get the library's SQL objects.
#pragma once

namespace mdlr {

// The module name of an id; the empty text for an id outside the table.
const char* ModuleNameOfId(int id);
// The id of a module name compared exactly; 65 for any other name.
int IdOfModuleName(const char* name);
// The module name of an id, "ORVELPRO" for an id outside the table.
const char* ShownModuleName(int id);
// Whether the library makes its SQL objects for a host of this id.
bool HostUsesSqlObjects(int id);
// Whether model definitions and lookups are read for a host of this id.
bool HostReadsModels(int id);

} // namespace mdlr
