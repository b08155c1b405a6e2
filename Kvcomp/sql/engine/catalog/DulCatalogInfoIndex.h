// DulCatalogInfoIndex: the rows of a catalog list's column by their text with
// ASCII letters folded, so that a search by name visits only the rows that
// can hold it. Built once per column and kept while the list is unchanged.
// DulUniqueValueAnswers: the last whole answer per column of whether a column
// holds one value only, kept the same way.
#pragma once

#include <mfc/CString.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DulDataContainer;

class DulCatalogInfoIndex {
public:
    DulCatalogInfoIndex() = default;
    // An index belongs to the list it was built from: a copy starts empty.
    DulCatalogInfoIndex(const DulCatalogInfoIndex&) {}
    DulCatalogInfoIndex& operator=(const DulCatalogInfoIndex&) { return *this; }

    // The first row at or after from of column c whose text folds to key, -1
    // for none; false when the column cannot be indexed (a text with a zero
    // byte).
    bool FirstRow(const DulDataContainer& container, int c, std::string_view key, long from, long& row) const;
    // The key of a text: its bytes up to the first zero, ASCII letters folded.
    static std::string Key(const char* text);

private:
    struct Column {
        int column = -1;
        unsigned long changes = 0;
        bool usable = false;
        std::vector<std::pair<std::string, long>> rows; // sorted by key, then row
    };

    const Column& Built(const DulDataContainer& container, int c) const;
    static void Build(const DulDataContainer& container, Column& column);

    mutable std::vector<Column> m_columns;
};

class DulUniqueValueAnswers {
public:
    // What an answer depends on besides the cells: the value asked, the
    // data source's case rule and the state of the list.
    struct Key {
        int column;
        CString value;
        bool sensitive;
        unsigned long changes;
        long rows;
    };

    DulUniqueValueAnswers() = default;
    // Answers belong to the list they were read from: a copy starts empty.
    DulUniqueValueAnswers(const DulUniqueValueAnswers&) {}
    DulUniqueValueAnswers& operator=(const DulUniqueValueAnswers&) { return *this; }

    // True with the kept answer and its row when one was kept for key.
    bool Find(const Key& key, int& unique, long& row) const;
    void Keep(const Key& key, int unique, long row) const;

private:
    struct Answer {
        Key key;
        int unique;
        long row;
    };
    static bool Same(const Key& a, const Key& b);

    mutable std::vector<Answer> m_answers;
};
