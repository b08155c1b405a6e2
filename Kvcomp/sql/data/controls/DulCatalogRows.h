// DulCatalogRows: the catalog rows a catalog list or combo box shows, read
// through a data source for a set of filters and held locked while shown;
// rows read in full are not read again for the same filters.
#pragma once

#include <DataEngineReturnStatus.h>
#include <DulStatementTypes.h>
#include <DulString.h>

class DulCatalogInfo;
class DulDataSource;
class QWidget;

class DulCatalogRows {
public:
    struct Filters {
        DulString qualifier, owner, table, member, column;
        int kind;
        TableType tableType;
        bool operator==(const Filters& other) const;
    };

    DulCatalogRows() = default;
    DulCatalogRows(const DulCatalogRows&) = delete;
    DulCatalogRows& operator=(const DulCatalogRows&) = delete;
    ~DulCatalogRows();

    // The rows held; null before a read and after one that failed.
    DulCatalogInfo* Info() const { return m_info; }
    // Whether the rows held were read in full for these filters.
    bool Holds(const Filters& filters) const { return m_filled && filters == m_filters; }
    // The next read reads again.
    void Forget() { m_filled = false; }
    // Lets go of the rows held.
    void Release();
    // Lets go of the rows held and reads the matching ones, with a status
    // window over `window` unless a column pattern is given. Holds the rows
    // of a read that succeeded or was cancelled (18); a cancelled read gives
    // 4 and is read again next time.
    DataEngineReturnStatus Read(DulDataSource& source, const Filters& filters, QWidget* window);

private:
    void Hold(DulCatalogInfo* info);

    DulCatalogInfo* m_info = nullptr;
    Filters m_filters{};
    bool m_filled = false;
};
