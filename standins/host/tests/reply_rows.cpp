/*
 * Turns the items of a reply into texts that tests can compare. resultRows takes the column types
 * from the record format (kind 0x0400) and walks the rows of each 0x0401 item with them; without a
 * format it gives no rows. columnNames steps through the same format entries for their names.
 */
#include "reply_rows.h"

#include <gtest/gtest.h>

namespace kvhost_test {

namespace {

std::vector<uint16_t> columnTypes(const Item& format)
{
    std::vector<uint16_t> types;
    size_t count = be16(&format.data[2]), p = 4;
    // An entry is 14 fixed bytes, with the type code at offset 4, then a two-byte name length and
    // the name.
    for (size_t i = 0; i < count && p + 16 <= format.data.size(); ++i) {
        types.push_back(be16(&format.data[p + 4]));
        p += 14;
        p += 2 + be16(&format.data[p]);
    }
    return types;
}

std::string valueAt(const std::vector<uint8_t>& d, size_t& p, uint16_t type)
{
    // Only a nullable column (odd type code) has its null indicator.
    const bool null = (type & 1) && be16(&d[p]) != 0;
    p += (type & 1) ? 2 : 0;
    std::string text;
    // Clearing the lowest bit lets 500 and 501 share one branch.
    if ((type & 0xFFFE) == 500) {
        text = std::to_string(static_cast<int16_t>(be16(&d[p])));
        p += 2;
    } else if ((type & 0xFFFE) == 496) {
        text = std::to_string(static_cast<int32_t>(be32(&d[p])));
        p += 4;
    } else {
        size_t length = be16(&d[p]);
        text = fromEbcdic({d.begin() + static_cast<long>(p + 2), d.begin() + static_cast<long>(p + 2 + length)});
        p += 2 + length;
    }
    // The value's bytes are passed over even for a null, so that p stands at the next column.
    return null ? "<null>" : text;
}

} // namespace

std::vector<std::string> columnNames(const Item& format)
{
    std::vector<std::string> names;
    size_t count = be16(&format.data[2]), p = 4;
    for (size_t i = 0; i < count && p + 16 <= format.data.size(); ++i) {
        p += 14;
        const size_t length = be16(&format.data[p]);
        names.push_back(fromEbcdic({format.data.begin() + static_cast<long>(p + 2),
                                    format.data.begin() + static_cast<long>(p + 2 + length)}));
        p += 2 + length;
    }
    return names;
}

Rows resultRows(const std::vector<Item>& items)
{
    const Item* format = find(items, 0x0400);
    if (!format)
        return {};
    std::vector<uint16_t> types = columnTypes(*format);
    Rows rows;
    if (types.size() != be16(&format->data[2]))
        ADD_FAILURE() << "record format cut short at column " << types.size();
    for (const Item& item : items) {
        for (size_t pos = 0; item.kind == 0x0401 && pos + 2 <= item.data.size();) {
            size_t p = pos + 2;
            std::vector<std::string> row;
            for (uint16_t type : types)
                row.push_back(valueAt(item.data, p, type));
            rows.push_back(row);
            // The next row is found by this row's own length, not by where decoding stopped.
            pos += be16(&item.data[pos]);
        }
    }
    return rows;
}

} // namespace kvhost_test
