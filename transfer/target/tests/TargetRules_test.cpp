// The target pages' rules without windows: type layouts, defaults, names,
// the change check against a kept table and the distinct-values reading.
#include "CSqlStatementDlg.h"
#include "CommandWrapping.h"
#include "TargetRules.h"
#include "TargetText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace TargetRules;

// Feeds tables of literal rows to the functions under test, each row holding an input beside the
// results it must give. Types go through LayoutOf, TypeIndex and TypeText, names through two
// checks with different length limits, and changed columns through RecreateReason, which answers 0
// or a message number and marks the column. The last tests cover texts packed in a fixed form and
// read back. The tests share no state.
TEST(TargetRules, EachTypeLaysOutItsFieldsAndDefault) {
  const struct {
    // The type looked up and the type shown for it can differ: BIGINT, BIT and TINYINT show as
    // DECIMAL with 20, 1 and 3 in the first field and 0 in the second.
    short code;
    short shown;
    UINT first, second;
    int firstValue, secondValue;
    const char* text;
    const char* fallback;
  } cases[] = {
      {kTypeChar, kTypeChar, 182, 183, -1, -1, "CHAR", "' '"},
      {kTypeVarChar, kTypeVarChar, 182, 183, -1, -1, "VARCHAR", "''"},
      {kTypeDecimal, kTypeDecimal, 180, 181, -1, -1, "DECIMAL", "0"},
      {kTypeBigInt, kTypeDecimal, 180, 181, 20, 0, "DECIMAL", "0"},
      {kTypeBit, kTypeDecimal, 180, 181, 1, 0, "DECIMAL", "0"},
      {kTypeTinyInt, kTypeDecimal, 180, 181, 3, 0, "DECIMAL", "0"},
      {kTypeInteger, kTypeInteger, 0, 0, 10, 0, "INTEGER", "0"},
      {kTypeReal, kTypeReal, 0, 0, 7, 0, "REAL", "0"},
      {kTypeDouble, kTypeDouble, 0, 0, 15, 0, "DOUBLE PRECISION", "0"},
      {kTypeTimestamp, kTypeTimestamp, 0, 0, -1, -1, "TIMESTAMP", "CURRENT TIMESTAMP"},
      {kTypeDate, kTypeDate, 0, 0, -1, -1, "DATE", "CURRENT DATE"},
      {kTypeBinary, kTypeBinary, 182, 0, -1, -1, "CHAR FOR BIT DATA", "X'00'"},
      {kTypeVarBinary, kTypeVarBinary, 182, 0, -1, -1, "VARCHAR FOR BIT DATA", "X'00'"},
      {kTypeLongVarChar, kTypeLongVarChar, 182, 183, -1, -1, "CHAR", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const TypeLayout layout = LayoutOf(c.code);
    EXPECT_EQ(layout.type, c.shown);
    EXPECT_EQ(layout.firstLabel, c.first);
    EXPECT_EQ(layout.secondLabel, c.second);
    EXPECT_EQ(layout.firstValue, c.firstValue);
    EXPECT_EQ(layout.secondValue, c.secondValue);
    EXPECT_STREQ(TypeText(TypeIndex(layout.type)), c.text);
    // The default follows the code and not the text: kTypeLongVarChar reads CHAR just as kTypeChar
    // does, but its default is '' where CHAR has a quoted blank.
    EXPECT_EQ(std::string(DefaultFor(c.code)), c.fallback);
  }
}

TEST(TargetRules, NamesAreCheckedAsStatementsCarryThem) {
  const struct {
    const char* name;
    bool accepted;
    // A refusal need not bring a message: an empty name or an unclosed quote gives false with 0.
    // Length gives 308, here at 31 characters, while the 30 of the row before pass.
    UINT message;
  } columns[] = {{"AMOUNT", true, 0},       {"", false, 0},       {"\"open", false, 0},
                 {"\"", false, 0},          {"\"a\"\"b\"", true, 0}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", true, 0},
                 {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", false, 308}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.name);
    // Starts at 1 so that a 0 afterwards proves the function wrote it, even for names it refuses
    // without a message.
    UINT message = 1;
    EXPECT_EQ(ColumnNameAcceptable(c.name, message), c.accepted);
    EXPECT_EQ(message, c.message);
  }
  const std::string longest(128, 'A');
  EXPECT_EQ(IdentifierMessage(longest.c_str()), 0u);
  EXPECT_EQ(IdentifierMessage((longest + "A").c_str()), 308u);
  // The quotes a name needs count: 127 characters become 129.
  EXPECT_EQ(IdentifierMessage(SqlName((std::string(63, 'A') + " " + std::string(63, 'A')).c_str())), 308u);
}

TEST(TargetRules, AChangeToAKeptTableAltersItOrNamesWhatNeedsItMadeAgain) {
  CTargetColumn stored;
  stored.m_strName = "AMOUNT";
  stored.m_nSqlType = kTypeDecimal;
  stored.m_nPrecision = 9;
  stored.m_nScale = 2;
  const struct {
    const char* what;
    std::function<void(CTargetColumn&)> change;
    UINT reason;
    int mark;
  } cases[] = {
      {"widened", [](CTargetColumn& c) { c.m_nPrecision = 11; }, 0, CTargetColumn::LengthRaised},
      {"narrowed", [](CTargetColumn& c) { c.m_nPrecision = 5; }, 61456, 0},
      {"scale", [](CTargetColumn& c) { c.m_nScale = 3; }, 61460, 0},
      {"nullable", [](CTargetColumn& c) { c.m_nColFlags |= CTargetColumn::NullableFlag; }, 0,
       CTargetColumn::MadeNullable},
      {"default", [](CTargetColumn& c) { c.m_nColFlags |= CTargetColumn::HasDefault; c.m_strDefault = "0"; }, 0,
       CTargetColumn::DefaultSet},
      {"to char", [](CTargetColumn& c) { c.m_nSqlType = kTypeChar; }, 61455, 0},
      {"unchanged", [](CTargetColumn&) {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTargetColumn changed = stored;
    c.change(changed);
    EXPECT_EQ(RecreateReason(stored, stored, changed), c.reason);
    // The mark of a row is a bit number, with 0 for none expected. 0xFE leaves bit 0 out of the
    // comparison, so the marks tested must lie in bits 1 to 7.
    EXPECT_EQ(changed.m_nAlterMarks & 0xFE, c.mark ? 1 << c.mark : 0);
  }
  // Losing the default of a column that takes no NULL needs the table made again.
  CTargetColumn withDefault = stored;
  withDefault.m_nColFlags |= CTargetColumn::HasDefault;
  withDefault.m_strDefault = "0";
  CTargetColumn without = withDefault;
  without.m_nColFlags &= ~CTargetColumn::HasDefault;
  without.m_strDefault.Empty();
  EXPECT_EQ(RecreateReason(withDefault, withDefault, without), 61459u);
}

TEST(TargetRules, IndexNamesAndDistinctValuesAreProposedAndRead) {
  EXPECT_EQ(std::string(ProposedIndexName("SALES", 0)), "I_SALES");
  // The number counts from 0 and the suffix from 1, so 2 gives I_SALES3, while 0 gives no suffix.
  EXPECT_EQ(std::string(ProposedIndexName("SALES", 2)), "I_SALES3");
  const struct {
    const char* text;
    // Text that is not wholly a number in range reads as 0, so 12x does not give 12. Blanks around
    // the digits are allowed, and a minus sign is kept.
    long value;
  } cases[] = {{"256", 256}, {" 40 ", 40}, {"", 0}, {"abc", 0}, {"12x", 0},
               {"99999999999", 0}, {"2147483647", 2147483647}, {"-1", -1}};
  for (const auto& c : cases) EXPECT_EQ(ReadDistinctValues(c.text), c.value) << c.text;
}

TEST(CommandWrapping, ACommandIsWrappedWithItsLengthAndTakenBackOnlyFromOneWholeCall) {
  const struct {
    const char* command;
    // Quotes are doubled inside the literal, but the length counts the command before doubling:
    // SNDMSG MSG('It''s') has 19 characters and goes out with 0000000019.00000.
    const char* wrapped;
  } commands[] = {
      {"CRTLIB LIB1A", "CALL QSYS.QCMDEXC('CRTLIB LIB1A',0000000012.00000)"},
      {"SNDMSG MSG('It''s')", "CALL QSYS.QCMDEXC('SNDMSG MSG(''It''''s'')',0000000019.00000)"},
      {"'", "CALL QSYS.QCMDEXC('''',0000000001.00000)"},
  };
  for (const auto& c : commands) {
    EXPECT_EQ(std::string(CommandWrapping::Wrap(c.command)), c.wrapped);
    CString back;
    EXPECT_TRUE(CommandWrapping::Unwrap(c.wrapped, back)) << c.wrapped;
    EXPECT_EQ(std::string(back), c.command);
  }
  CString command;
  EXPECT_TRUE(CommandWrapping::Unwrap("CALL QSYS/QCMDEXC('CRTLIB LIB1A',0000000012.00000)", command));
  EXPECT_EQ(std::string(command), "CRTLIB LIB1A");
  // Refused in turn: a statement before the call, a length of 11 for 12 characters, a quote that
  // ends the literal early, nine digits before the point instead of ten, a call cut short, and no
  // text.
  for (const char* text : {"SELECT 1 FROM T; CALL QSYS.QCMDEXC('CRTLIB LIB1A',0000000012.00000)",
                           "CALL QSYS.QCMDEXC('CRTLIB LIB1A',0000000011.00000)",
                           "CALL QSYS.QCMDEXC('A'); DROP TABLE T; --',0000000020.00000)",
                           "CALL QSYS.QCMDEXC('CRTLIB LIB1A',000000012.00000)", "CALL QSYS.QCMDEXC(", ""}) {
    // Set anew each time to show that a refusal leaves the caller's string as it was.
    command = "kept";
    EXPECT_FALSE(CommandWrapping::Unwrap(text, command)) << text;
    EXPECT_EQ(std::string(command), "kept");
  }
}

TEST(SqlStates, FieldsOfFiveCharactersAreReadWithoutBlankOnesAndWrittenPadded) {
  const std::vector<CString> two = SplitSqlStates("01000" "42704");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(std::string(two[1]), "42704");
  // A field is dropped only when all five characters are blank; 0100 with one trailing blank stays
  // and keeps it.
  const std::vector<CString> blankFirst = SplitSqlStates("     " "0100 ");
  ASSERT_EQ(blankFirst.size(), 1u);
  EXPECT_EQ(std::string(blankFirst[0]), "0100 ");
  EXPECT_EQ(std::string(JoinSqlStates({"01000", "2"})), "010002    ");
  EXPECT_EQ(std::string(JoinSqlStates({})), "");
}
