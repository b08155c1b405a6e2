// The target side's SQL text built from columns and indexes, compared
// exactly: types, definitions, texts and headings, index statements, which
// type changes ALTER COLUMN may make, and whether a source fits the target.
#include "CTransferDefinition.h"
#include "TargetStatements.h"
#include "TargetText.h"
#include "TransferTestApp.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The flags default to 1, with which the definitions below carry no NOT NULL. A column given other
// flags, such as Key alone, gets it.
CTargetColumn Column(const char* name, short type, short precision = 0, short scale = 0, int flags = 1) {
  CTargetColumn column;
  column.m_strName = name;
  column.m_nSqlType = type;
  column.m_nPrecision = precision;
  column.m_nScale = scale;
  column.m_nColFlags = flags;
  return column;
}

// Each key is a column name with its sort number: 1 writes ASC, 0 writes DESC and 2 writes no
// order at all, as the statements below show.
CTargetIndex Index(const char* name, short kind, long distinct, std::initializer_list<std::pair<const char*, int>> keys) {
  CTargetIndex index;
  index.m_strName = name;
  index.m_nIndexType = kind;
  index.m_nDistinctValues = distinct;
  for (const auto& [column, sort] : keys) index.m_columns.Add(new CIndexColumn(column, sort, 0));
  return index;
}

// The expected texts fix the order of the parts: name, system name, type, CCSID, NOT NULL,
// default, primary key. The big, tiny and bit types come out as DECIMAL with a fixed precision of
// 20, 3 and 1, although the columns here give none.
TEST(TargetText, ColumnTypesAndDefinitions) {
  CTargetColumn keyed = Column("CODE", kTypeChar, 10, 0, CTargetColumn::Key);
  keyed.m_nCcsid = 37;
  keyed.m_strDefault = "'X'";
  CTargetColumn named = Column("LONG_NAME", kTypeDecimal, 9, 2);
  named.m_strSystemName = "LNAME";
  CTargetColumn sameName = Column("Amount", kTypeInteger);
  // This differs from the column name only in case, so no FOR clause is expected.
  sameName.m_strSystemName = "AMOUNT";
  CTargetColumn quotedSystem = Column("QS", kTypeDate);
  quotedSystem.m_strSystemName = "\" X\"";
  CTargetColumn graphic = Column("G", kTypeVarGraphic, 20);
  graphic.m_nCcsid = 13488;
  const struct {
    const char* name;
    CTargetColumn column;
    const char* definition;
  } cases[] = {
      {"character with CCSID, default and key", keyed, "CODE CHAR(10) CCSID 37 NOT NULL DEFAULT 'X' PRIMARY KEY"},
      {"system name of its own", named, "LONG_NAME FOR LNAME DECIMAL(9,2)"},
      {"system name equal but for case", sameName, "Amount INT"},
      {"system name beginning with a quote and blank", quotedSystem, "QS DATE"},
      {"graphic with CCSID", graphic, "G VARGRAPHIC(20) CCSID 13488"},
      {"big integer", Column("BIG", kTypeBigInt), "BIG DECIMAL(20)"},
      {"tiny integer", Column("TINY", kTypeTinyInt), "TINY DECIMAL(3)"},
      {"bit", Column("F", kTypeBit), "F DECIMAL(1)"},
      {"binary", Column("BIN", kTypeVarBinary, 8), "BIN VARCHAR(8) FOR BIT DATA"},
      {"double", Column("DBL", kTypeDouble), "DBL DOUBLE PRECISION"},
      {"unknown type", Column("U", 99), "U Undefined"},
      {"a name that is more than a name", Column("A\" INT, B INT", kTypeInteger), "\"A\"\" INT, B INT\" INT"},
      {"a keyword", Column("SELECT", kTypeInteger), "\"SELECT\" INT"},
      {"a qualified-looking name", Column("a.b", kTypeInteger), "\"a.b\" INT"},
      {"a quoted name stays", Column("\"Mixed\"", kTypeInteger), "\"Mixed\" INT"},
  };
  // A name that is not a plain identifier must stay one quoted name. A" INT, B INT has its inner
  // quote doubled and is wrapped in quotes, so it cannot add a second column, while a name already
  // in quotes is not quoted again.
  for (const auto& c : cases) EXPECT_EQ(GetColumnDefinition(c.column), c.definition) << c.name;
}

TEST(TargetText, TextsAndHeadingsAreOneLiteralEach) {
  CTargetColumn column = Column("NAME", kTypeChar, 5);
  column.m_strDescription = "It's";
  EXPECT_EQ(GetTextClause(column), "NAME TEXT IS 'It''s'");
  // The quote is doubled, so the rest of the text remains inside the literal instead of ending it.
  column.m_strDescription = "a'); DROP TABLE T --";
  EXPECT_EQ(GetTextClause(column), "NAME TEXT IS 'a''); DROP TABLE T --'");
  const struct {
    const char* heading1;
    const char* heading2;
    std::string clause;
  } cases[] = {
      {"Order", "Date", "NAME IS 'Order               Date                '"},
      {"Order", "", "NAME IS 'Order               '"},
      {"", "", "NAME IS ''"},
      // Cut first, then doubled: the quote at the 20th place stays whole.
      {"abcdefghijklmnopqrs'", "", "NAME IS 'abcdefghijklmnopqrs'''"},
      {"abcdefghijklmnopqrst'u", "", "NAME IS 'abcdefghijklmnopqrst'"},
      {"\xc3\xa4", "", "NAME IS '\xc3\xa4" + std::string(19, ' ') + "'"},
  };
  // Each heading fills 20 places: Order gets 15 blanks, and a second heading starts at the 21st
  // place. An empty second heading adds nothing. Places are counted in characters and not bytes,
  // so the two-byte letter in the last row gets 19 blanks.
  for (const auto& c : cases) {
    column.m_strHeading1 = c.heading1;
    column.m_strHeading2 = c.heading2;
    EXPECT_EQ(std::string(GetHeadingClause(column)), c.clause) << c.heading1;
  }
}

TEST(TargetText, IndexesAndStatementDescriptions) {
  const CTargetIndex vector = Index("I1", CTargetIndex::EncodedVector, 1000, {{"COL1", CIndexColumn::Ascending}});
  // The third argument qualifies the index name, and when it is empty the name stands alone, as in
  // the next statement.
  EXPECT_EQ(GetCreateIndex(vector, "LIB.T", "LIB"), "CREATE ENCODED VECTOR INDEX LIB.I1 ON LIB.T(COL1 ASC) WITH 1000 DISTINCT VALUES");
  EXPECT_EQ(GetIndexText(vector), "ENCODED VECTOR I1(COL1 ASC) WITH 1000 DISTINCT VALUES");
  const CTargetIndex unique = Index("U1", CTargetIndex::Unique, 0, {{"A", 0}, {"COL2", 2}});
  EXPECT_EQ(GetCreateIndex(unique, "T", ""), "CREATE UNIQUE INDEX U1 ON T(A DESC, COL2)");
  // A library name with a dot in it is quoted as one name, so that it is not read as two parts.
  EXPECT_EQ(GetDropIndex(unique, "lib.x"), "DROP INDEX \"lib.x\".U1");
  // An index without keys gets no parentheses, not an empty pair.
  const CTargetIndex notNull = Index("N1", CTargetIndex::UniqueWhereNotNull, 0, {});
  EXPECT_EQ(GetCreateIndex(notNull, "T", "LIB"), "CREATE UNIQUE WHERE NOT NULL INDEX LIB.N1 ON T");
  EXPECT_EQ(GetCreateIndex(Index("P", 0, 0, {{"A\" INT", 1}}), "T", ""), "CREATE INDEX P ON T(\"A\"\" INT\" ASC)");

  // The short text drops what stands between SELECT and FROM. A statement without FROM, or one
  // that is no SELECT, stays as it is, and the result is cut at 128 characters.
  EXPECT_EQ(GetShortText("SELECT A, B FROM T WHERE X=1"), "SELECT FROM T WHERE X=1");
  EXPECT_EQ(GetShortText("SELECT 1"), "SELECT 1");
  EXPECT_EQ(GetShortText("DELETE FROM T"), "DELETE FROM T");
  EXPECT_EQ(GetShortText(CString(std::string(200, 'x').c_str())).GetLength(), 128);
  EXPECT_EQ(QualifiedName("MYLIB", "TAB"), "MYLIB.TAB");
}

TEST(TargetText, PrivilegesByBit) {
  EXPECT_EQ(PrivilegeList(127), "ALL");
  // The seven low bits together make 127 and read as ALL, and the further bit in 255 does not
  // change that.
  EXPECT_EQ(PrivilegeList(255), "ALL");
  EXPECT_EQ(PrivilegeList(32), "SELECT");
  EXPECT_EQ(PrivilegeList(0), "");
  // The bits add up to 73, and the names follow in the order of their bits, joined by commas
  // without blanks.
  EXPECT_EQ(PrivilegeList(1 | 8 | 64), "ALTER,INSERT,UPDATE");
}

// One value may be a literal, a signed number, NULL or a special register. Anything after it, be
// it a comma, a semicolon, an operator or a second number, makes the text more than one value and
// is refused.
TEST(TargetText, DefaultsAreOneValue) {
  const struct {
    const char* text;
    bool one;
  } cases[] = {
      {"'X'", true}, {"'It''s'", true}, {"NULL", true}, {"current timestamp", true}, {"-1.5", true},
      {"1E3", true}, {"X'C1'", true}, {"0, X INT", false}, {"'a', B INT", false}, {"'open", false},
      {"'a' || 'b'", false}, {"1 1", false}, {"1; DROP TABLE T", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOneDefaultValue(c.text), c.one) << c.text;

  TransferTestAppWithTexts();
  // Clears earlier messages, because the comparison below expects exactly one.
  TakeMessages();
  CTransferDefinition definition;
  CTargetColumn column = Column("A", kTypeInteger);
  column.m_strDefault = "0, X INT";
  definition.m_colsTarget.Add(column);
  CString text;
  // The default is checked before it enters the statement: the call fails and its message names
  // the column and repeats the refused text.
  EXPECT_FALSE(CreateTableText(definition, "L.T", text));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"The default of column A must be one literal, NULL or a special "
                                                 "register:\n0, X INT"});
  definition.m_colsTarget[0]->m_strDefault = "0";
  ASSERT_TRUE(CreateTableText(definition, "L.T", text));
  // The time stamp column leads the table although the definition holds only A.
  EXPECT_EQ(text, "create table L.T(KV_TRANSFER_TIME TIMESTAMP NOT NULL,A INT DEFAULT 0)");
}

TEST(TargetText, SetDefaultValuesKeepTheirFractionInEveryLocale) {
  // Copied into a string at once, because the text that setlocale returns may be overwritten by
  // the next call.
  const std::string previous = setlocale(LC_NUMERIC, nullptr);
  // German writes the decimal sign as a comma, which a conversion that follows the locale would
  // put into the SQL. Where this locale is not installed the call changes nothing, and the rows
  // run in the previous one.
  setlocale(LC_NUMERIC, "de_DE.utf8");
  const struct {
    CTargetColumn column;
    const char* given;
    const char* value;
  } cases[] = {
      {Column("R", kTypeReal), "1.5", "1.500000"},
      {Column("D", kTypeDecimal, 5, 2), "1.5", "1.5"},
      {Column("N", kTypeNumeric, 5, 2), " -0.25 ", "-0.25"},
      {Column("I", kTypeInteger), "42", "42"},
      {Column("C", kTypeChar, 3), "'ab'", "'ab'"},
  };
  // Taken by copy, because the table is constant and the default is set here. A REAL value is
  // written out with six decimals, while DECIMAL and NUMERIC keep their digits as given and lose
  // only the blanks around them.
  for (auto c : cases) {
    c.column.m_strDefault = c.given;
    CString value;
    EXPECT_TRUE(DefaultValueText(c.column, value)) << c.given;
    EXPECT_EQ(value, c.value) << c.given;
  }
  CTargetColumn injected = Column("C", kTypeChar, 3);
  injected.m_strDefault = "'a', B INT";
  CString value;
  EXPECT_FALSE(DefaultValueText(injected, value));
  // The locale belongs to the whole process, so it must be put back for later tests. The checks
  // above are all EXPECT, which do not leave the function early.
  setlocale(LC_NUMERIC, previous.c_str());
}

TEST(TargetText, TypeChangesAlterColumnMakesWithoutLoss) {
  // A change passes only if the new type can hold what the old one could: DECIMAL(5,2) may become
  // NUMERIC(7,2) but not NUMERIC(7,1), which has more digits yet drops a decimal. BIGINT needs
  // DECIMAL(21), one digit more than the DECIMAL(20) it is defined as above.
  const struct {
    const char* name;
    CTargetColumn stored;
    CTargetColumn changed;
    bool alterable;
  } cases[] = {
      {"CHAR to longer VARCHAR", Column("A", kTypeChar, 5), Column("A", kTypeVarChar, 10), true},
      {"CHAR to shorter VARCHAR", Column("A", kTypeChar, 5), Column("A", kTypeVarChar, 4), false},
      {"DECIMAL(5,0) to INTEGER", Column("A", kTypeDecimal, 5, 0), Column("A", kTypeInteger), true},
      {"DECIMAL(5,2) to INTEGER loses fractions", Column("A", kTypeDecimal, 5, 2), Column("A", kTypeInteger), false},
      {"NUMERIC(4,1) to SMALLINT loses fractions", Column("A", kTypeNumeric, 4, 1), Column("A", kTypeSmallInt), false},
      {"NUMERIC(9,0) to INTEGER", Column("A", kTypeNumeric, 9, 0), Column("A", kTypeInteger), false},
      {"DECIMAL to wider NUMERIC", Column("A", kTypeDecimal, 5, 2), Column("A", kTypeNumeric, 7, 2), true},
      {"DECIMAL to NUMERIC of less scale", Column("A", kTypeDecimal, 5, 2), Column("A", kTypeNumeric, 7, 1), false},
      {"BIGINT to DECIMAL(21)", Column("A", kTypeBigInt), Column("A", kTypeDecimal, 21), true},
      {"BIGINT to DECIMAL(20)", Column("A", kTypeBigInt), Column("A", kTypeDecimal, 20), false},
      {"INTEGER to SMALLINT", Column("A", kTypeInteger), Column("A", kTypeSmallInt), false},
      {"FLOAT to DOUBLE", Column("A", kTypeFloat), Column("A", kTypeDouble), true},
      {"DATE to TIMESTAMP", Column("A", kTypeDate), Column("A", kTypeTimestamp), false},
  };
  // Taken by copy, because CanAlterType marks the changed column and the table is constant.
  for (auto c : cases) {
    EXPECT_EQ(CanAlterType(c.stored, c.changed) != FALSE, c.alterable) << c.name;
    // The mark must agree with the answer: a refused change leaves the column unmarked.
    EXPECT_EQ(c.changed.HasAlterMark(CTargetColumn::TypeChanged), c.alterable) << c.name;
  }
}

TEST(TargetText, ReservedColumnNamesGiveWayToFreeOnes) {
  CTargetColumnArray columns;
  // COLUMN1 and COLUMN3 are already taken, so the first reserved column becomes COLUMN2 and the
  // second COLUMN4. The lower-case name differs in case from the reserved one and is left alone.
  for (const char* name : {kStampColumn, "COLUMN1", "COLUMN3", kStampColumn, "kv_transfer_time"})
    columns.Add(Column(name, kTypeInteger));
  EXPECT_EQ(RenameReservedColumns(columns), "COLUMN2, COLUMN4");
  // The new name is stored as the system name too, not just in the column name.
  EXPECT_EQ(columns[0]->m_strSystemName, "COLUMN2");
  EXPECT_EQ(columns[4]->m_strName, "kv_transfer_time");
}

TEST(TargetText, ASourceThatDoesNotFitTheTargetIsToldColumnByColumn) {
  TransferTestAppWithTexts();
  CTargetColumnArray target, source;
  // Three source columns against four target columns: with unequal counts the message speaks of
  // the counts alone.
  for (int i = 0; i < 3; ++i) source.Add(Column("S", kTypeInteger));
  for (int i = 0; i < 4; ++i) target.Add(Column("T", kTypeInteger));
  CString message;
  EXPECT_FALSE(CheckCompatibility(target, source, message));
  EXPECT_EQ(message, "Incorrect column counts:\r\n  Source Columns 3\r\n  Target Columns 4\r\n\r\n");

  CTargetColumnArray narrow, wide;
  wide.Add(Column("A", kTypeVarChar, 10));
  wide.Add(Column("B", kTypeDecimal, 9, 3));
  wide.Add(Column("C", kTypeReal));
  wide.Add(Column("D", kTypeDate));
  // Flags of 0 against the source's 1 bring out the NULL difference, and 5 characters against 10
  // the length. Both are reported, so the check does not stop at a column's first conflict.
  narrow.Add(Column("TA", kTypeChar, 5, 0, 0));
  narrow.Add(Column("TB", kTypeDecimal, 7, 2));
  // REAL into DOUBLE fits, so TC is absent from the expected message.
  narrow.Add(Column("TC", kTypeDouble));
  narrow.Add(Column("TD", kTypeTimestamp));
  narrow.m_nFlag = 1;
  CString text;
  // This variant closes the message with advice to the user, which the text from
  // CheckCompatibility above does not have.
  EXPECT_FALSE(CheckCompatibilityMessage(narrow, wide, text));
  EXPECT_EQ(text,
            "\r\nFor column TA:\r\nNULL capable setting does not agree between source and target.\r\n"
            "Character length for target is less than character length for source.\r\n"
            "\r\nFor column TB:\r\nNumeric precision for target is less than numeric precision for source..\r\n"
            "Numeric scale for target is less than numeric scale for source.\r\n"
            "\r\nFor column TD:\r\nDate and non-date type conflicts between source and target.\r\n"
            "\r\nPlease modify your Source Columns to match your Target Table or specify a different target table.");
  EXPECT_TRUE(CheckCompatibility(wide, wide, message));
}

}  // namespace
