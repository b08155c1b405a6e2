/*
 * Keeps the column widths of lists in the profile and puts them back when a list gets its
 * headings. StoreColumnWidths writes one comma-separated value per key; Read accepts such a value
 * as a whole or not at all, and GetColumnWidths fits the result to the number of columns asked
 * for. Both SetListHeading overloads take their widths from HeadingWidths, which also allows for
 * two columns that have changed places. A key must be stored and read with the same order setting:
 * "1,80" read without an order would give the widths 1 and 80.
 */
#include "DulColumnWidths.h"

#include <KvProfile.h>
#include <KvQtString.h>
#include <KvlListCtrl.h>
#include <KvlMessageText.h>

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

#include <optional>
#include <vector>

namespace {

const char kSection[] = "PreviousValues";
const char kNoValue[] = "NULL";
const unsigned kWidestColumn = 32767;

std::optional<unsigned> Width(const QString& text)
{
    // At most five digits reach toUInt, so the number cannot overflow before it is compared with
    // kWidestColumn.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // Only the digits 0 to 9 pass; signs, blanks and digits of other scripts make the whole stored
    // value unsound.
    for (QChar c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    const unsigned width = text.toUInt();
    return width <= kWidestColumn ? std::optional<unsigned>(width) : std::nullopt;
}

struct Stored {
    int order = 0;
    std::vector<unsigned> widths;
};

// The stored value, when it is a sound one.
std::optional<Stored> Read(const CString& key, int withOrder)
{
    QString value = KvProfile::GetString(kSection, KvToQString(key), kNoValue);
    // The default given to GetString doubles as the mark for a missing value, so a stored "NULL"
    // counts as missing too.
    if (value == kNoValue)
        return std::nullopt;
    Stored stored;
    if (withOrder) {
        // With an order, "1,80,120" gives order 1 and the widths 80 and 120. The size is tested
        // first, as the next tests index the first two characters.
        if (value.size() < 2 || (value[0] != '0' && value[0] != '1') || value[1] != ',')
            return std::nullopt;
        stored.order = value[0] == '1' ? 1 : 0;
        value = value.mid(2);
    }
    // Splitting gives at least one piece, and an empty piece is refused by Width, so a Stored that
    // is returned has at least one width. GetColumnWidths relies on this when it takes the last
    // one.
    for (const QString& piece : value.split(',')) {
        const std::optional<unsigned> width = Width(piece);
        if (!width)
            return std::nullopt;
        stored.widths.push_back(*width);
    }
    return stored;
}

} // namespace

int GetColumnWidths(const CString& key, int count, CUIntArray& widths, const CUIntArray& defaults, int withOrder)
{
    widths.RemoveAll();
    const std::optional<Stored> stored = Read(key, withOrder);
    for (int column = 0; column < count; ++column) {
        // A stored "80,120" for four columns gives 80, 120, 120, 120. Defaults are not repeated:
        // columns beyond them get 0.
        if (stored)
            widths.Add(stored->widths[std::min<size_t>(column, stored->widths.size() - 1)]);
        else
            widths.Add(column < defaults.GetSize() ? defaults[column] : 0);
    }
    if (!withOrder)
        return -1;
    return stored ? stored->order : 0;
}

void StoreColumnWidths(const QTreeView& list, const CString& key, int count, int withOrder, unsigned headingId,
                       int column)
{
    QStringList parts;
    if (withOrder) {
        // A list without a model has an empty heading here, so the comparison below still has
        // something to work on.
        const QString heading =
            list.model() != nullptr ? list.model()->headerData(column, Qt::Horizontal).toString().left(259) : QString();
        const QString wanted = KvToQString(KvlLoadResourceString(headingId));
        parts << (heading.compare(wanted, Qt::CaseInsensitive) == 0 ? "1" : "0");
    }
    for (int c = 0; c < count; ++c)
        parts << QString::number(list.columnWidth(c));
    KvProfile::WriteString(kSection, KvToQString(key), parts.join(','));
}

namespace {

// The stored widths of the headings, their first two changed over when the
// stored order differs from today's.
std::vector<int> HeadingWidths(const CUIntArray& headingIds, const CString& key, const CUIntArray& defaults,
                               int mayReorder, unsigned reorderHeadingId, int reorderColumn)
{
    const int count = static_cast<int>(headingIds.GetSize());
    CUIntArray stored;
    // Adds exactly count widths, so the loop below can index each column. The order is -1 without
    // mayReorder, and the swap is then skipped.
    const int order = GetColumnWidths(key, count, stored, defaults, mayReorder);
    std::vector<int> widths;
    for (int c = 0; c < count; ++c)
        widths.push_back(static_cast<int>(stored[c]));
    if (mayReorder && reorderColumn >= 0 && reorderColumn + 1 < count) {
        const bool headingThere = headingIds[reorderColumn] == reorderHeadingId;
        // If "1,80,200" was stored and the heading no longer stands at reorderColumn 0, the widths
        // become 200 and 80. Without a sound stored value the order is 0, so the defaults must be
        // given for the arrangement in which the heading is not at reorderColumn; they are swapped
        // when it is.
        if (headingThere != (order == 1))
            std::swap(widths[reorderColumn], widths[reorderColumn + 1]);
    }
    return widths;
}

QString Heading(unsigned id)
{
    return KvToQString(KvlLoadResourceString(id));
}

} // namespace

void SetListHeading(QTreeWidget& list, const CUIntArray& headingIds, const CString& key, const CUIntArray& defaults,
                    int mayReorder, unsigned reorderHeadingId, int reorderColumn)
{
    const std::vector<int> widths = HeadingWidths(headingIds, key, defaults, mayReorder, reorderHeadingId, reorderColumn);
    const int count = static_cast<int>(widths.size());
    QStringList headings;
    for (int c = 0; c < count; ++c)
        headings << Heading(headingIds[c]);
    // The columns must exist before the widths are set, as the header ignores a width for a
    // section it does not have.
    list.setColumnCount(count);
    list.setHeaderLabels(headings);
    for (int c = 0; c < count; ++c)
        list.setColumnWidth(c, widths[c]);
}

void SetListHeading(KvlListCtrl& list, const CUIntArray& headingIds, const CString& key, const CUIntArray& defaults,
                    int mayReorder, unsigned reorderHeadingId, int reorderColumn)
{
    const std::vector<int> widths = HeadingWidths(headingIds, key, defaults, mayReorder, reorderHeadingId, reorderColumn);
    const int count = static_cast<int>(widths.size());
    list.Model()->SetColumnCount(count);
    for (int c = 0; c < count; ++c)
        list.Model()->SetHeader(c, Heading(headingIds[c]));
    for (int c = 0; c < count; ++c)
        list.setColumnWidth(c, widths[c]);
}
