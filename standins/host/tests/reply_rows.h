// Test helpers: the rows and column names of a reply, decoded by its record
// format (small integers, integers and texts; "<null>" for a null).
#pragma once

#include "host_client.h"

#include <string>
#include <vector>

namespace kvhost_test {

using Rows = std::vector<std::vector<std::string>>;

// The column names of a record format, in order.
std::vector<std::string> columnNames(const Item& format);
// Every row of a reply as texts.
Rows resultRows(const std::vector<Item>& items);

} // namespace kvhost_test
