// KvlQueryDragData: the "QueryDlg" payload, written and read little-endian.
#include "KvlQueryDragData.h"

#include <QMimeData>

namespace KvlQueryDragData {

namespace {

// Packs a drag's index and list number into a fixed-size byte array and unpacks them again,
// independent of the machine's byte order. Reading yields no payload when the format is missing or
// the data is too short; whether the list and index still exist is left to the caller.
const int kPayloadSize = 16;

std::uint32_t Word(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down: 02 01 00 00 gives 258. The unsigned cast keeps bytes above
    // 0x7F from being sign-extended.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

void PutWord(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

QString Format()
{
    return QStringLiteral("application/x-kestrova-QueryDlg");
}

QByteArray Write(const Payload& payload)
{
    QByteArray bytes(kPayloadSize, '\0');
    PutWord(bytes, 0, static_cast<std::uint32_t>(payload.index));
    PutWord(bytes, 4, payload.list);
    return bytes;
}

std::optional<Payload> Read(const QByteArray& bytes)
{
    if (bytes.size() < kPayloadSize)
        return std::nullopt;
    return Payload{static_cast<std::int32_t>(Word(bytes, 0)), Word(bytes, 4)};
}

std::optional<Payload> Read(const QMimeData& data)
{
    if (!data.hasFormat(Format()))
        return std::nullopt;
    return Read(data.data(Format()));
}

} // namespace KvlQueryDragData
