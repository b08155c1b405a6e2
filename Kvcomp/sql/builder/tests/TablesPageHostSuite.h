// The one stand-in suite of the Tables page's host program: the Driver
// Manager keeps the first data source it read, so every file of the program
// shares this suite and its stand-in.
#pragma once

#include "TablesPageHostFixture.h"

class TablesPageHost : public TablesPageHostTest<TablesPageHost> {
public:
    static std::vector<std::string> HostArgs() { return {"--catalog-names", "--for-tests"}; }

protected:
    // Orders with a numeric date of edit code Y and a decimal amount, made once.
    void MakeOrders();
    // Values to substitute and sort, and a column that joins associatively, made once.
    void MakeSubstitutions();
};
