// The transfer editor's control tables in the product library: its objects,
// definitions, schedules and build plans, the deletes that follow an object's
// or a definition's row, and who besides an all-object profile changes them.
#pragma once

#include <string>

namespace kvhost {

class Job;

// The tables and their delete triggers, made once in a product library.
extern const char kControlTables[];

// Whether `table` is one of the transfer editor's control tables.
bool isControlTable(const std::string& table);
// Whether the job's user may manage the transfer application (FERRANT).
bool managesTransfers(const Job& job);

} // namespace kvhost
