// How a file is laid out for printing, without a printer: its lines read
// a block at a time, passwords masked, cut after 96 characters, and put on
// pages of at most 68 lines that each start with the file's path or heading.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The printed lines of a file, one at a time.
class PrintLineReader {
public:
    enum : int { kLineChars = 96, kBlockBytes = 2000 };
    // A longer run without a line feed is printed as lines of its own.
    static constexpr qsizetype kLongestLine = qsizetype(1) << 20;
    explicit PrintLineReader(const QString& path);
    bool IsOpen() const { return m_file.isOpen(); }
    // The next line; false at the end of the file.
    bool Next(QString& line);

private:
    bool NextWholeLine(QString& line);
    QFile m_file;
    QByteArray m_held;     // read but not yet printed
    QStringList m_pieces;  // the rest of a line cut after 96 characters
};

struct PrintPage {
    int number = 0;
    QStringList lines;  // headings included
};

class PrintPager {
public:
    enum : int { kLinesPerPage = 68 };
    // heading heads each page; the path when none is given.
    explicit PrintPager(const QString& path, const QString& heading = {});
    bool IsOpen() const { return m_reader.IsOpen(); }
    // The next page; false when the file is done. A page is only made
    // while lines remain, so no page is left empty.
    bool NextPage(PrintPage& page);

private:
    QString m_heading;
    PrintLineReader m_reader;
    QString m_next;
    bool m_hasNext = false;
    int m_number = 0;
};
