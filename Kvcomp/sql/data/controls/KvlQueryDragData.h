// The data a query list control's drag carries under the format "QueryDlg":
// 16 bytes, the dragged entry's index (32 bits) and the source list's
// number in this process (32 bits), then 8 bytes of nothing.
#pragma once

#include "KvsqlExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QMimeData;

namespace KvlQueryDragData {

// The format's name, as a MIME type of this process's own.
KVSQL_EXPORT QString Format();

struct Payload {
    std::int32_t index;
    std::uint32_t list;
};

KVSQL_EXPORT QByteArray Write(const Payload& payload);
// The payload of 16 bytes or more; none for anything shorter.
KVSQL_EXPORT std::optional<Payload> Read(const QByteArray& bytes);
// The payload of drag data in the format; none without it.
KVSQL_EXPORT std::optional<Payload> Read(const QMimeData& data);

} // namespace KvlQueryDragData
