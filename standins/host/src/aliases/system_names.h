// The system names of tables and columns whose SQL names are longer than the
// host's 10 characters: the name's first five characters and a five-digit
// number, unique in the library (tables) or the table (columns). Each is
// made once and kept in QSYS's SYSTEM_NAMES, so jobs and restarts agree.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kvhost {

class LibraryStore;

// Whether a name is short enough to be its own system name.
bool isSystemName(const std::string& name);

// The first of NAME00001, NAME00002 ... (NAME the first five characters)
// that `taken` (upper case) does not hold; empty once all are taken.
std::string generatedSystemName(const std::string& name, const std::set<std::string>& taken);

// The system names of the library's tables named longer than a system
// name, by table name; `tables` are all of the library's tables.
std::map<std::string, std::string> tableSystemNames(const LibraryStore& store, const std::string& library,
                                                    const std::vector<std::string>& tables);
// The same for the columns of one table; `columns` are all of its columns.
std::map<std::string, std::string> columnSystemNames(const LibraryStore& store, const std::string& library,
                                                     const std::string& table, const std::vector<std::string>& columns);

// columnSystemNames for the tables of one library in turn, with the names
// the library keeps read from QSYS once rather than once a table.
class LibraryColumnNames {
public:
    LibraryColumnNames(const LibraryStore& store, const std::string& library) : store_(store), library_(library) {}
    std::map<std::string, std::string> of(const std::string& table, const std::vector<std::string>& columns);

private:
    const LibraryStore& store_;
    std::string library_;
    std::optional<std::map<std::string, std::map<std::string, std::string>>> kept_;  // by table and column
};

// The system name of `name`: the name itself when it is short enough, else
// the one `kept` gives it; empty when it has none.
std::string systemNameOf(const std::map<std::string, std::string>& kept, const std::string& name);

// A kept system name; `column` is empty for a table's own.
struct KeptSystemName {
    std::string library, table, column, systemName;
};
std::vector<KeptSystemName> keptSystemNames(const LibraryStore& store);
// The same, none when QSYS could not be read whole (a writer held it past the wait).
std::optional<std::vector<KeptSystemName>> readKeptSystemNames(const LibraryStore& store);
// Keeps the names given, in place of any kept for the same objects.
void keepSystemNames(const LibraryStore& store, const std::vector<KeptSystemName>& names);

} // namespace kvhost
