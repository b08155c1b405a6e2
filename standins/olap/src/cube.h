// One database of the stand-in in memory: its outline (members, shared
// members, aliases per table, time dimension and time-series members) and
// its level-0 cells, with the relations and sums reports and queries ask for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace kvolap {

struct OutlineNode {
    std::string name;
    std::string alias; // in the default alias table
    int parent = -1;
    std::vector<int> children;
    int base = -1;      // a shared member: the member it stands for
    int dimension = 0;  // index into the cube's dimensions
    int level = 0;      // 0 for a member without children (shared members too)
    int generation = 1; // 1 for a dimension
};

// A level-0 member and the number of outline paths that lead to it.
using Weights = std::map<int, int>;

class Cube {
public:
    // Members are added parent first; false when the parent or, for a shared
    // member, the base is unknown.
    bool AddMember(const std::string& parent, const std::string& name, const std::string& alias, bool shared);
    void AddAlias(const std::string& table, int node, const std::string& alias);
    void AddTimeDimension(int dimension) { m_timeDimensions.push_back(dimension); }
    void AddSeries(const std::string& name, int generation) { m_series.emplace_back(name, generation); }
    // Levels, generations and dimensions; false (with why) for a shared
    // member under its own base.
    bool Finish(std::string& why);
    // False (with why) unless it names one level-0 member per dimension.
    bool AddCell(const std::vector<std::string>& members, double value, std::string& why);

    const OutlineNode& Node(int node) const { return m_nodes[static_cast<size_t>(node)]; }
    const std::vector<int>& Dimensions() const { return m_dimensions; }
    // The member itself for a shared member's node.
    int Base(int node) const { return Node(node).base >= 0 ? Node(node).base : node; }
    // The member of that name (exact, else in any case); -1 when none.
    int Find(const std::string& name) const;
    // The alias in the table ("" when none); the default table's own name is "Default".
    std::string Alias(int node, const std::string& table) const;
    bool IsTimeDimension(int dimension) const;
    // The generation of an enabled time-series member; nullopt when none.
    std::optional<int> SeriesGeneration(const std::string& name) const;

    std::vector<int> Children(int node) const;
    std::vector<int> Descendants(int node) const;
    std::vector<int> Ancestors(int node) const;
    std::vector<int> Siblings(int node) const;
    std::vector<int> SameLevel(int node) const;
    std::vector<int> SameGeneration(int node) const;
    std::vector<int> LevelZero(int node) const;

    Weights Leaves(int node) const;
    // The time-series sum of a member: its period up to and including it.
    Weights ToDate(int node, int generation) const;

    // The level-0 cells in fixture order: one level-0 member per dimension.
    size_t CellCount() const { return m_cellValues.size(); }
    const int* CellMembers(size_t cell) const { return &m_cellMembers[cell * m_dimensions.size()]; }
    double CellValue(size_t cell) const { return m_cellValues[cell]; }
    size_t NodeCount() const { return m_nodes.size(); }

private:
    int ComputeLevel(int node);
    void Preorder(int node, std::vector<int>& out) const;
    bool IsUnder(int node, int ancestor) const;
    // Members of the node's dimension (shared ones as themselves) that pass.
    template <typename Pass>
    std::vector<int> InDimension(int node, Pass pass) const;

    std::vector<OutlineNode> m_nodes;
    std::vector<int> m_dimensions;
    std::map<std::string, std::map<int, std::string>> m_aliases; // by lower-case table name
    std::vector<int> m_timeDimensions;
    std::vector<std::pair<std::string, int>> m_series;
    std::vector<int> m_cellMembers; // a cell's members side by side
    std::vector<double> m_cellValues;
    // Members by name, the first in outline order, exact and in lower case.
    std::unordered_map<std::string, int> m_byName;
    std::unordered_map<std::string, int> m_byFoldedName;
};

// Reads one database of a fixture; nullopt (with why) when it does not read.
std::optional<Cube> LoadCube(sqlite3* db, const std::string& application, const std::string& database,
                             std::string& why);

} // namespace kvolap
