// The product library's alias tables: long names of libraries (KVPFLALS),
// tables (KVPFFALS) and columns (KVPFCALS) per language, with descriptions
// and column headings, and the column rules of KVCOLATR (joins, value
// lists). Every user reads them; the catalog lists objects under the alias
// of the job's language, else under the *SY alias.
#pragma once

#include <array>
#include <map>
#include <string>
#include <tuple>

namespace kvhost {

// The language every job runs in (its LanguageId).
constexpr char kJobLanguage[] = "ENU";
// The language of the alias that applies where a language has none.
constexpr char kSystemLanguage[] = "*SY";

constexpr char kAliasTables[] =
    "CREATE TABLE IF NOT EXISTS KVPFLALS (LALIB VARCHAR(10) NOT NULL, LALNG VARCHAR(3) NOT NULL,"
    " LAALS VARCHAR(128) NOT NULL, LADESC VARCHAR(50));"
    "CREATE TABLE IF NOT EXISTS KVPFFALS (FALIB VARCHAR(10) NOT NULL, FAFILE VARCHAR(128) NOT NULL,"
    " FALNG VARCHAR(3) NOT NULL, FAALS VARCHAR(128) NOT NULL, FADESC VARCHAR(50));"
    "CREATE TABLE IF NOT EXISTS KVPFCALS (CALIB VARCHAR(10) NOT NULL, CAFILE VARCHAR(128) NOT NULL,"
    " CACOL VARCHAR(128) NOT NULL, CALNG VARCHAR(3) NOT NULL, CAALS VARCHAR(128) NOT NULL, CADESC VARCHAR(50),"
    " CAHDG1 VARCHAR(30), CAHDG2 VARCHAR(30), CAHDG3 VARCHAR(30));"
    "CREATE TABLE IF NOT EXISTS KVCOLATR (CTLIB VARCHAR(10) NOT NULL, CTFILE VARCHAR(128) NOT NULL,"
    " CTCOL VARCHAR(128) NOT NULL, CTALWJN CHAR(1), CTALWRVL CHAR(1), CTCHGID VARCHAR(10));";

// One object's alias in one language.
struct ObjectAlias {
    std::string alias;
    std::string description;
    std::array<std::string, 3> headings;  // columns only
};

// A column's rules; a column without a KVCOLATR row allows both.
struct ColumnRules {
    bool mayJoin = true;
    bool mayDistinct = true;
};

// The aliases that apply in one language, read once from the product library.
class AliasCatalog {
public:
    // Empty when the product library or its tables are missing.
    AliasCatalog(const std::string& dataFolder, const std::string& language);

    // The alias of a library (table empty), table (column empty) or column:
    // the language's row, else the *SY row; null when neither has one.
    // Names compare without regard to case.
    const ObjectAlias* find(const std::string& library, const std::string& table, const std::string& column) const;
    ColumnRules rules(const std::string& library, const std::string& table, const std::string& column) const;
    // Whether KVCOLATR holds a row of the column.
    bool hasRules(const std::string& library, const std::string& table, const std::string& column) const;
    // Changes with every row of the four tables, in any language: a list's
    // refresh token that mixes it in is renewed by every write.
    const std::string& revision() const { return revision_; }

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, ObjectAlias> own_, system_;
    std::map<Key, ColumnRules> rules_;
    std::string revision_;
};

// Makes the four tables in the product library when it exists and lacks
// them; false with the reason when the library cannot be written.
bool ensureAliasTables(const std::string& productLibraryPath, std::string& why);

} // namespace kvhost
