#pragma once
// The three-letter language abbreviations that name the language resource
// libraries (ENU, DEU, FRA ...), mapped onto the locales Qt knows.
#include <QLocale>
#include <QString>

// The abbreviation of locale; empty when the table has none for it.
QString KvLanguageAbbreviation(const QLocale& locale);
// The full language name ("German (Germany)") of an abbreviation, compared
// ignoring case; false when the table has no such abbreviation.
bool KvLanguageDisplayName(const QString& abbreviation, QString& name);
