// DulCatalogRowNotes: notes by row, all dropped together when their key
// moves; DulCatalogInfo keeps its notes under the state its readers answer
// from: the cells, the data source's case rule and the string table's names.
#include "DulCatalogRowNotes.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"

#include <mfc/KvHooks.h>

const DulCatalogRowNote* DulCatalogRowNotes::Find(const Key& key, long row) const
{
    if (!(key == m_key) || row < 0 || static_cast<size_t>(row) >= m_notes.size())
        return nullptr;
    return m_notes[static_cast<size_t>(row)].get();
}

void DulCatalogRowNotes::Keep(const Key& key, long row, std::unique_ptr<const DulCatalogRowNote> note) const
{
    if (row < 0)
        return;
    if (!(key == m_key)) {
        m_notes.clear();
        m_key = key;
    }
    if (static_cast<size_t>(row) >= m_notes.size())
        m_notes.resize(static_cast<size_t>(row) + 1);
    m_notes[static_cast<size_t>(row)] = std::move(note);
}

DulCatalogRowNotes::Key DulCatalogInfo::RowNoteKey() const
{
    const bool sensitive = DataSource() && DataSource()->IsSensitiveDataSource();
    return DulCatalogRowNotes::Key{Changes(), TotalNumberOfRows(), sensitive, KvStringLoaderGeneration()};
}

const DulCatalogRowNote* DulCatalogInfo::KeptRowNote(long row) const
{
    return m_rowNotes.Find(RowNoteKey(), row);
}

void DulCatalogInfo::KeepRowNote(long row, std::unique_ptr<const DulCatalogRowNote> note) const
{
    m_rowNotes.Keep(RowNoteKey(), row, std::move(note));
}
