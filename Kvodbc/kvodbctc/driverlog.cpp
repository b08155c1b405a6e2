/*
 * Recognises a driver log by rebuilding the heading line from the driver's own texts and comparing
 * it with the first bytes of the file.
 */
#include "driverlog.h"

#include "kvo_texts.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace tc {

namespace {

// The line the driver writes first into every log it starts.
QByteArray DriverLogHeading()
{
    using namespace kvotext;
    auto text = [](int id) { return QByteArray(KvoTextById(id)); };
    return text(LogHeadingHandle) + "\t\t" + text(LogHeadingState) + "\t" + text(LogHeadingClass) + "\t\t" +
           text(LogHeadingText) + "\t\n";
}

} // namespace

bool IsDriverLogFile(const QString& path)
{
    struct stat info {};
    const QByteArray local = path.toLocal8Bit();
    // lstat looks at the link itself, so a symbolic link fails S_ISREG even when its target is a
    // regular file.
    if (path.isEmpty() || lstat(local.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray heading = DriverLogHeading();
    return file.read(heading.size()) == heading;
}

} // namespace tc
