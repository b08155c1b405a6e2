/*
 * Checks the delete command built from a dialog row and the row's own field storage. Each table
 * case fills a fresh row and compares both outputs of Command: an accepted row leaves the refused
 * name empty, and a refused one returns an empty command.
 */
#include <CAdmPrfDeleteDlg.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Name, option and a typed owner go into DLTUSRPRF unquoted: each is one
// value of its parameter or the row is refused, naming the parameter.
TEST(DeleteCommand, IsOneCommandOrRefusesTheRow) {
  const struct {
    const char* name;
    const char* option;
    const char* owner;
    const char* command;  // empty: refused
    const char* refused;
  } cases[] = {
      {"ANN", "*NODLT", "", "{CALL SP_EXECUTE_COMMAND('DLTUSRPRF USRPRF(ANN) OWNOBJOPT(*NODLT )' )}", ""},
      {"ann", "*CHGOWN", "boss", "{CALL SP_EXECUTE_COMMAND('DLTUSRPRF USRPRF(ann) OWNOBJOPT(*CHGOWN boss)' )}", ""},
      {"ANN", "*CHGOWN", "", "{CALL SP_EXECUTE_COMMAND('DLTUSRPRF USRPRF(ANN) OWNOBJOPT(*CHGOWN )' )}", ""},
      {"A'N", "*NODLT", "", "", "USRPRF"},
      {"ANN) OWNOBJOPT(*DLT", "*NODLT", "", "", "USRPRF"},
      {"ANN", "*DLT) SPCAUT(*ALLOBJ", "", "", "OWNOBJOPT"},
      {"ANN", "*CHGOWN", "B') ; DLTUSRPRF", "", "OWNOBJOPT"},
      {"ANN", "*CHGOWN", "ABCDEFGHIJK", "", "OWNOBJOPT"},
  };
  for (const auto& c : cases) {
    CAdmDeleteProfileListItem row(c.name, 16912);
    // Field 2 carries the option and field 3 the owner. With an empty owner the blank between them
    // stays, as in OWNOBJOPT(*NODLT ).
    row.SetField(2, c.option);
    row.SetField(3, c.owner);
    CString refused;
    EXPECT_EQ(std::string(CAdmPrfDeleteDlg::Command(row, refused)), c.command) << c.name;
    EXPECT_EQ(std::string(refused), c.refused) << c.name;
  }
}

TEST(DeleteCommand, RowFieldsAlwaysHaveFourColumnsAndGrow) {
  CAdmDeleteProfileListItem row("ANN", 16912);
  CString value = "untouched";
  EXPECT_TRUE(row.GetField(3, value));
  EXPECT_EQ(std::string(value), "");
  // Column 3 was never set but exists, so its read empties the buffer; column 5 does not exist
  // yet, so its read fails and must leave the buffer alone.
  value = "untouched";
  EXPECT_FALSE(row.GetField(5, value));
  EXPECT_EQ(std::string(value), "untouched");
  row.SetField(5, "extra");
  EXPECT_EQ(std::string(row.GetField(5)), "extra");
}

}  // namespace
