// The one stand-in suite of the Tables page's host program: the Driver
// Manager keeps the first data source it read, so every file of the program
// shares this suite and its stand-in.
#pragma once

#include "TablesPageHostFixture.h"

class KvlAddColumnsPage;

class TablesPageHost : public TablesPageHostTest<TablesPageHost> {
public:
    // A release with CASE expressions, so that New offers every assistant.
    static std::vector<std::string> HostArgs()
    {
        return {"--catalog-names", "--for-tests", "--server-level", "04.04.0000"};
    }

protected:
    // Orders with a numeric date of edit code Y and a decimal amount, made once.
    void MakeOrders();
    // The sales library (ColumnsPageHost_test.cpp), made once; the Columns
    // page of the transfer editor's sheet after the Tables page added the
    // table; every column of the statement's rows and of a text's.
    void MakeSales();
    void OnColumns(const char* table, const std::function<void(KvlAddColumnsPage&, KvlPropertySheet&)>& steps);
    std::string AllRows();
    std::string AllQueryRows(const char* sql);
    // Values to substitute and sort, and a column that joins associatively, made once.
    void MakeSubstitutions();
};
