// DulCatalogFoundRows: the rows whole-text searches of a catalog list found
// through its index, kept while the list's cells and rows and the data
// source's find rules stay as they were: a name asked again is answered
// without searching again.
#pragma once

#include <mfc/CString.h>

#include <vector>

class DulCatalogFoundRows {
public:
    // What every kept answer depends on besides the value, column and start.
    struct State {
        unsigned long changes;
        long rows;
        bool quoteLowerCase;
        bool caseSensitive;
        bool operator==(const State&) const = default;
    };

    DulCatalogFoundRows() = default;
    // Answers belong to the list they were found in: a copy starts empty.
    DulCatalogFoundRows(const DulCatalogFoundRows&) {}
    DulCatalogFoundRows& operator=(const DulCatalogFoundRows&) { return *this; }

    // True with the row kept (-1 for none) for value searched in column from
    // row `from` under state.
    bool Find(const State& state, int column, long from, const CString& value, long& hit) const;
    // Keeps an answer; a state unlike the kept answers' drops them all.
    void Keep(const State& state, int column, long from, const CString& value, long hit) const;

private:
    struct Answer {
        int column;
        long from;
        CString value;
        long hit;
    };

    mutable State m_state{};
    mutable std::vector<Answer> m_answers;
};
