// DulCatalogRowNotes: what a reader worked out from one row of a catalog list,
// kept with the list while its cells, the data source's case rule and the
// string table stay as they were.
#pragma once

#include <memory>
#include <vector>

class DulCatalogRowNote {
public:
    virtual ~DulCatalogRowNote() = default;
};

class DulCatalogRowNotes {
public:
    // What every note depends on besides its row's cells.
    struct Key {
        unsigned long changes;
        long rows;
        bool sensitive;
        unsigned strings;
        bool operator==(const Key&) const = default;
    };

    DulCatalogRowNotes() = default;
    // Notes belong to the list they were read from: a copy starts empty.
    DulCatalogRowNotes(const DulCatalogRowNotes&) {}
    DulCatalogRowNotes& operator=(const DulCatalogRowNotes&) { return *this; }

    // The note kept for row under key; null when none was.
    const DulCatalogRowNote* Find(const Key& key, long row) const;
    // Keeps note for row; a key unlike the kept notes' drops them all.
    void Keep(const Key& key, long row, std::unique_ptr<const DulCatalogRowNote> note) const;

private:
    mutable Key m_key{};
    mutable std::vector<std::unique_ptr<const DulCatalogRowNote>> m_notes;
};
