// The save-style file dialog the sheets' "&Browse..." buttons open, with
// its filter given in the one-text form "Name (*.x)|*.x|...||".
#pragma once

#include <QString>

class QWidget;

// The filter in Qt's form: "Name (*.x);;...".
QString QtFileFilter(const QString& pairs);
// The chosen path, or empty on Cancel.
QString AskSaveFile(QWidget* parent, const QString& title, const QString& pairs, const QString& initial);
