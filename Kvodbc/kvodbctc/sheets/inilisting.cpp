/*
 * Builds a printable text of an ini file from what SheetProfile reads, and can save it as a
 * temporary file. Each key becomes one "key = value" line that goes through PasswordMask before it
 * joins the list, so the saved file holds only masked lines.
 */
#include "inilisting.h"

#include "passwordmask.h"
#include "sheetprofile.h"

#include <QDir>
#include <QTemporaryFile>

namespace {
void AppendKeys(QStringList& lines, const QString& section, const char* file)
{
    for (const QString& key : SheetProfile::Keys(section, file))
        lines << PasswordMask::MaskLine(key + " = " + SheetProfile::Read(section, key, file));
}

void AppendSection(QStringList& lines, const QString& section, const char* file)
{
    lines << QString() << "[" + section + "]";
    AppendKeys(lines, section, file);
}
}  // namespace

QStringList IniListing(const char* file, const QString& listSection)
{
    const QString name = QString::fromLatin1(file);
    QStringList lines{"[" + name + " 32 bit " + listSection + " from Registry]"};
    AppendKeys(lines, listSection, file);
    // The list section was already written under the heading, so it is skipped here in whatever
    // case the file spells it.
    for (const QString& section : SheetProfile::Sections(file))
        if (section.compare(listSection, Qt::CaseInsensitive) != 0)
            AppendSection(lines, section, file);
    return lines;
}

QString WriteIniListing(const char* file, const QString& listSection)
{
    QTemporaryFile listing(QDir::tempPath() + "/" + QString::fromLatin1(file) + "XXXXXX");
    // Without this the file would vanish when listing goes out of scope, before the caller could
    // use the returned path. Deleting it is then up to the caller.
    listing.setAutoRemove(false);
    if (!listing.open())
        return {};
    for (const QString& line : IniListing(file, listSection))
        listing.write((line + "\r\n").toUtf8());
    // Writes are buffered, so a full disk may show only here. The partial file has to be removed
    // by hand because automatic removal is off.
    if (!listing.flush()) {
        listing.remove();
        return {};
    }
    return listing.fileName();
}
