// The PC's icons come from the desktop: the icon theme's icon of the MIME
// type, else the style's file and folder icons.
#include "ShellImages.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace kvpvx {

namespace {

// Icons need a widget application; without one the index stands for an empty picture.
QImage IconOf(const QString& path, const QString& themeName, bool open)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return QImage();
    QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    if (open)
        icon = QIcon::fromTheme(themeName, icon);
    return icon.pixmap(16, 16).toImage();
}

} // namespace

ShellImages& ShellImages::Get()
{
    static ShellImages images;
    return images;
}

int ShellImages::IndexFor(const std::string& path, bool open)
{
    const QString file = QString::fromStdString(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    const bool openFolder = open && type.name() == "inode/directory";
    const QString theme = openFolder ? QStringLiteral("folder-open") : type.iconName();
    const std::string key = theme.toStdString() + (openFolder ? ":open" : "");
    const auto found = fIndexes.find(key);
    if (found != fIndexes.end())
        return found->second;
    fIcons.push_back(IconOf(file, theme, openFolder));
    const int index = Count() - 1;
    fIndexes.emplace(key, index);
    return index;
}

} // namespace kvpvx
