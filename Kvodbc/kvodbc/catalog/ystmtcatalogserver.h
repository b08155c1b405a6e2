// The catalog cache's side of a real connection: the server's catalog
// procedure run on the connection's internal statement, and the connection
// values that make the catalog key and decide whether a stored result is trusted.
#pragma once

#include "ycatalogserver.h"

class YConnect;
class YStmt;

class YStmtCatalogServer : public YCatalogServer {
public:
    explicit YStmtCatalogServer(YStmt* internal) : statement_(internal) {}

    void SetAsync(bool async) override;
    int RunProcedure(int32_t procedureText, const Parameters& parameters) override;
    int ReadReply() override;
    bool ReplyConfirmsCache() const override;
    int16_t ResultColumns() override;
    bool DescribeColumn(int16_t column, YCatalogColumn& description) override;
    int Fetch() override;
    const YRecord& CurrentRow() const override;
    void CloseCursor() override;
    bool ExchangeClean() const override;

private:
    YStmt* statement_;
};

YCatalogConnection YCatalogConnectionOf(YConnect& connection);
