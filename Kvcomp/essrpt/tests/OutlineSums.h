// The sums a report's cells must show, computed with SQLite from the outline
// text the cubes are written from: each member counts the level-0 cells
// under it once per path, shared members standing for their members.
#pragma once

#include <map>
#include <string>

struct sqlite3;

class OutlineSums {
public:
    explicit OutlineSums(const std::string& outlineFile);
    ~OutlineSums();
    OutlineSums(const OutlineSums&) = delete;
    OutlineSums& operator=(const OutlineSums&) = delete;

    // The cell's text ("%.15g", empty when no cell is under it) for members
    // by dimension; "A+B" sums two members; a dimension not given counts whole.
    std::string Cell(const std::map<std::string, std::string>& members) const;

private:
    sqlite3* m_db = nullptr;
    std::string m_dimensions[4];
};
