/*
 * Opens a save dialog after converting the paired filter text to Qt's form.
 */
#include "savefiledialog.h"

#include <QFileDialog>
#include <QStringList>

QString QtFileFilter(const QString& pairs)
{
    const QStringList parts = pairs.split('|');
    QStringList names;
    // Names sit at even positions: "Logs (*.log)|*.log||" splits into four parts, of which part 0
    // is kept and the empty part 2 dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            names << parts[i];
    return names.join(";;");
}

QString AskSaveFile(QWidget* parent, const QString& title, const QString& pairs, const QString& initial)
{
    return QFileDialog::getSaveFileName(parent, title, initial, QtFileFilter(pairs), nullptr,
                                        QFileDialog::DontResolveSymlinks);
}
