// What the reader fuzz targets share: the bytes, their first word set to a
// layout, read into a document whose SQL is built; every block is freed.
#pragma once

#include "DbqLocale.h"
#include "DbqMemory.h"
#include "DbqReadFile.h"
#include "dbq.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

inline int ReadBuildAndFree(const std::uint8_t* data, std::size_t size, std::uint16_t firstWord)
{
    static bool loaded = (dbq::LoadLocale(), true);
    (void)loaded;
    std::size_t before = dbq::LiveBlocks();
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 2) {
        bytes[0] = static_cast<std::uint8_t>(firstWord);
        bytes[1] = static_cast<std::uint8_t>(firstWord >> 8);
    }
    dbq::ReadReport report;
    DBQHANDLE document = dbq::ReadQueryBytes("fuzz.dbq", bytes.data(), bytes.size(), report);
    if (document) {
        DBQHANDLE sql = 0;
        DbqBuildSql(document, &sql, 0, 0);
        DbqFree(sql);
        for (int kind = 1; kind <= 5; ++kind) {
            DBQHANDLE list = 0;
            if (DbqGetItemList(document, kind, &list) == 0)
                DbqFreeItemList(&list);
        }
        DbqFreeDocument(&document);
    }
    if (dbq::LiveBlocks() != before)
        std::abort();
    return 0;
}
