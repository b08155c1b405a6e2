// The text rules of the test-and-configure program that need no window:
// connection texts (building, masking passwords, wrapping for display), the
// data-source list's entries and the collection check of the test.
#pragma once

#include <QString>
#include <QStringList>

namespace tc {

// "dsn=SOURCE;app=APPLICATION;".
QString BuildConnectText(const QString& source, const QString& application);

// Every value of a password key (PWD, Password, NewPWD ... in any case) with
// each of its characters made an asterisk; braces around a value and the
// semicolon after it are kept.
QString MaskPasswords(const QString& connectText);

// The lines of a formatted connection text: cut after each semicolon, no line
// longer than width unless a single piece is; continuation lines begin with
// indent blanks.
QStringList WrapConnectText(const QString& text, int width = 80, int indent = 24);

// A list entry: name, tab, Optimized column, tab, Active column.
QString ListEntry(const QString& name, const QString& optimized, const QString& active);
// The data-source name of an entry: its text up to the first tab.
QString SourceOfEntry(const QString& entry);

// True when text begins with prefix, ignoring case.
bool BeginsWith(const QString& text, const QString& prefix);

// The Optimized column shows counts only for a limit that is a number above 0.
bool IsPositiveNumber(const QString& value);

// The default collection read by "SELECT @@CURLIB": true when it is none
// (the "no default" word, in any case and with trailing blanks).
bool IsNoDefaultCollection(const QString& value, const QString& noneWord);

} // namespace tc
