/*
 * Pulls a file through two stages: PrintLineReader splits it into whole lines and then into
 * printable pieces, and PrintPager gathers those pieces under a heading. The pager stays one piece
 * ahead, which is how it knows whether another page is needed.
 */
#include "printlayout.h"

#include "passwordmask.h"

#include <algorithm>

namespace {
const QString kIndent(36, ' ');
}

PrintLineReader::PrintLineReader(const QString& path) : m_file(path)
{
    m_file.open(QIODevice::ReadOnly);
}

// A whole line without its line end; text after the last line feed counts
// as a line too.
bool PrintLineReader::NextWholeLine(QString& line)
{
    qsizetype feed = m_held.indexOf('\n');
    while (feed < 0 && m_held.size() < kLongestLine && m_file.isOpen() && !m_file.atEnd()) {
        const QByteArray block = m_file.read(kBlockBytes);
        if (block.isEmpty())
            break;
        // What was held before had no line feed, so the search covers only the new block.
        const qsizetype searched = m_held.size();
        m_held += block;
        feed = m_held.indexOf('\n', searched);
    }
    if (feed < 0 && m_held.isEmpty())
        return false;
    const qsizetype end = feed < 0 ? std::min(m_held.size(), kLongestLine) : feed;
    QByteArray bytes = m_held.left(end);
    m_held.remove(0, feed < 0 ? end : end + 1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}

bool PrintLineReader::Next(QString& line)
{
    if (m_pieces.isEmpty()) {
        QString whole;
        if (!NextWholeLine(whole))
            return false;
        // Masked before the cut, as a key and its password could otherwise land in different
        // pieces and go unrecognised.
        whole = PasswordMask::MaskLine(whole);
        // An empty line still yields one piece; 250 characters yield pieces of 96, 96 and 58.
        do {
            m_pieces << whole.left(kLineChars);
            whole.remove(0, kLineChars);
        } while (!whole.isEmpty());
    }
    line = m_pieces.takeFirst();
    return true;
}

PrintPager::PrintPager(const QString& path, const QString& heading)
    : m_heading(heading.isEmpty() ? path : heading), m_reader(path)
{
    m_hasNext = m_reader.Next(m_next);
}

bool PrintPager::NextPage(PrintPage& page)
{
    if (!m_hasNext)
        return false;
    page.number = ++m_number;
    page.lines.clear();
    if (page.number == 1)
        page.lines << kIndent;
    page.lines << kIndent + m_heading;
    // Headings count towards the limit: page 1 takes 66 text lines after its two, later pages 67.
    while (m_hasNext && page.lines.size() < kLinesPerPage) {
        page.lines << m_next;
        m_hasNext = m_reader.Next(m_next);
    }
    return true;
}
