#include "sheetprofile.h"

#include <odbcinst.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
// The installer library keeps the first answer it gave for a key, cut to the
// buffer of that call, so the first call must already hold any value it can
// store (it keeps at most about a thousand bytes of one) or a long key list.
constexpr int kAnswerBytes = 64 * 1024;

// It also answers a read of odbcinst.ini it has seen before from memory,
// even after writing that key itself; a default never used before makes it
// read the file again.
QByteArray FreshDefault()
{
    static std::atomic<unsigned> reads{0};
    return "\x01kvodbctc-" + QByteArray::number(++reads);
}

// No section: the list of the file's sections.
std::vector<char> ReadWhole(const char* section, const char* key, const char* file)
{
    std::vector<char> buffer(kAnswerBytes);
    const QByteArray fallback = FreshDefault();
    int length = SQLGetPrivateProfileString(section, key, fallback.constData(), buffer.data(), kAnswerBytes, file);
    if (length <= 0 || fallback == buffer.data())
        return {};
    buffer.resize(static_cast<size_t>(std::min(length, kAnswerBytes - 1)));
    return buffer;
}

// The zero-separated names of such a list.
QStringList Names(const std::vector<char>& list)
{
    QStringList names;
    for (size_t start = 0; start < list.size();) {
        size_t end = start;
        while (end < list.size() && list[end] != '\0')
            ++end;
        if (end > start)
            names << QString::fromUtf8(list.data() + start, static_cast<qsizetype>(end - start));
        start = end + 1;
    }
    return names;
}
}  // namespace

namespace SheetProfile {

QString Read(const QString& section, const QString& key, const char* file)
{
    std::vector<char> value = ReadWhole(section.toUtf8().constData(), key.toUtf8().constData(), file);
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

void Write(const QString& section, const QString& key, const QString& value, const char* file)
{
    SQLWritePrivateProfileString(section.toUtf8().constData(), key.toUtf8().constData(),
                                 value.toUtf8().constData(), file);
}

QStringList Keys(const QString& section, const char* file)
{
    return Names(ReadWhole(section.toUtf8().constData(), nullptr, file));
}

QStringList Sections(const char* file) { return Names(ReadWhole(nullptr, nullptr, file)); }

}  // namespace SheetProfile
