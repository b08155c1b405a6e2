/*
 * Holds one fixed table that ties three-letter language abbreviations to Qt language and territory
 * pairs, and searches it in both directions. Going from a locale, an exact pair wins and a row of
 * the same language serves as fallback. Going from an abbreviation, the matching row is turned
 * into a readable name. Both searches are linear and only read the table, so the order of its rows
 * is the one thing that can change a result.
 */
#include "KvLanguageTable.h"

#include <iterator>

namespace {

struct Entry {
  const char* abbreviation;
  QLocale::Language language;
  QLocale::Territory territory;
};

// Language first letters from ISO 639, the third letter naming the country.
const Entry kLanguages[] = {
    {"ENU", QLocale::English, QLocale::UnitedStates}, {"ENG", QLocale::English, QLocale::UnitedKingdom},
    {"ENA", QLocale::English, QLocale::Australia},    {"ENC", QLocale::English, QLocale::Canada},
    {"DEU", QLocale::German, QLocale::Germany},       {"DEA", QLocale::German, QLocale::Austria},
    {"DES", QLocale::German, QLocale::Switzerland},   {"FRA", QLocale::French, QLocale::France},
    {"FRB", QLocale::French, QLocale::Belgium},       {"FRC", QLocale::French, QLocale::Canada},
    {"FRS", QLocale::French, QLocale::Switzerland},   {"ITA", QLocale::Italian, QLocale::Italy},
    {"ESN", QLocale::Spanish, QLocale::Spain},        {"ESM", QLocale::Spanish, QLocale::Mexico},
    {"NLD", QLocale::Dutch, QLocale::Netherlands},    {"NLB", QLocale::Dutch, QLocale::Belgium},
    {"PTB", QLocale::Portuguese, QLocale::Brazil},    {"PTG", QLocale::Portuguese, QLocale::Portugal},
    {"SVE", QLocale::Swedish, QLocale::Sweden},       {"DAN", QLocale::Danish, QLocale::Denmark},
    {"FIN", QLocale::Finnish, QLocale::Finland},      {"NOR", QLocale::NorwegianBokmal, QLocale::Norway},
    {"PLK", QLocale::Polish, QLocale::Poland},        {"CSY", QLocale::Czech, QLocale::CzechRepublic},
    {"HUN", QLocale::Hungarian, QLocale::Hungary},    {"RUS", QLocale::Russian, QLocale::Russia},
    {"TRK", QLocale::Turkish, QLocale::Turkey},       {"ELL", QLocale::Greek, QLocale::Greece},
    {"JPN", QLocale::Japanese, QLocale::Japan},       {"KOR", QLocale::Korean, QLocale::SouthKorea},
    {"CHS", QLocale::Chinese, QLocale::China},        {"CHT", QLocale::Chinese, QLocale::Taiwan},
};

}  // namespace

// The first row of a language is its fallback, so moving rows changes results: Spanish in
// Argentina has no row of its own and yields ESN, because Spain stands before Mexico.
QString KvLanguageAbbreviation(const QLocale& locale) {
  const Entry* sameLanguage = nullptr;
  for (const Entry& e : kLanguages) {
    // The language must agree before the territory counts; otherwise French in Canada could end up
    // with the English row ENC.
    if (e.language != locale.language()) continue;
    if (e.territory == locale.territory()) return QString::fromLatin1(e.abbreviation);
    if (sameLanguage == nullptr) sameLanguage = &e;
  }
  return sameLanguage ? QString::fromLatin1(sameLanguage->abbreviation) : QString();
}

// On failure name keeps its old value, so callers must test the result before using it.
bool KvLanguageDisplayName(const QString& abbreviation, QString& name) {
  for (const Entry& e : kLanguages) {
    if (abbreviation.compare(QLatin1String(e.abbreviation), Qt::CaseInsensitive) != 0) continue;
    name = QLocale::languageToString(e.language) + " (" + QLocale::territoryToString(e.territory) + ")";
    return true;
  }
  return false;
}
