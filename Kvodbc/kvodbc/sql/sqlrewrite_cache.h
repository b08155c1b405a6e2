// The rewriting's catalog read from the connection's local catalog cache:
// tables through a YTablesCache, columns through a YColumnsCache, each a
// cache of its own attached to the connection's container file.
#pragma once

#include "sqlrewrite.h"
#include "ycatalogserver.h"

#include <functional>

namespace sqlrewrite {

class CacheCatalog : public Catalog {
public:
    using MessageSink = std::function<void(int32_t message, const std::string& argument)>;

    CacheCatalog(const YCatalogConnection& connection, YCatalogServer* server, std::string containerPath,
                 uint32_t sizeLimit, MessageSink messages);

    std::optional<CatalogTable> findTable(const std::string& collection, const std::string& table) override;
    std::optional<std::vector<CatalogColumn>> columnsOf(const CatalogTable& table) override;
    void postMessage(int32_t message, const std::string& argument) override;

private:
    YCatalogConnection connection_;
    YCatalogServer* server_;
    std::string path_;
    uint32_t limit_;
    MessageSink messages_;
};

} // namespace sqlrewrite
