// The set pages' rules without a window: the job fields a host command
// takes, the job log options, and the stored schedule texts the pickers read.
#include "ScheduleChoice.h"
#include "SetJobRules.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a text with the message number expected for its field, where 0 means accepted. A
// refusal answers 170 for the name, 171 for the library, 172 for the description and 173 for the
// priority. An empty text is refused for the name alone, and *USRPRF passes as a description but
// not as a name.
TEST(SetRules, JobFieldsTakeOnlySystemNamesOrSpecialValues) {
  const struct {
    JobField field;
    const char* text;
    UINT message;
  } cases[] = {
      {JobField::Name, "KVFRNT", 0},        {JobField::Name, "", 170},          {JobField::Name, "A B", 170},
      {JobField::Name, "A_B", 170},         {JobField::Name, "A)OBJID(9", 170}, {JobField::Name, "X'Y", 170},
      {JobField::Name, "9AB", 170},         {JobField::Name, "*USRPRF", 170},   {JobField::Name, "$#@1", 0},
      {JobField::Name, "ABCDEFGHIJK", 170}, {JobField::Library, "", 0},         {JobField::Library, "*LIBL", 0},
      {JobField::Library, "MY_LIB", 171},   {JobField::Library, "X'Y", 171},    {JobField::Description, "", 0},
      {JobField::Description, "*USRPRF", 0}, {JobField::Description, "A)OBJID(9", 172},
      {JobField::Description, "*", 172},    {JobField::Priority, "", 0},        {JobField::Priority, "*same", 0},
      {JobField::Priority, "5", 0},         {JobField::Priority, "99", 0},      {JobField::Priority, "100", 173},
      {JobField::Priority, "1e2", 173},     {JobField::Priority, " 5", 173},    {JobField::Priority, "*SAM", 173},
  };
  for (const auto& c : cases) EXPECT_EQ(JobFieldError(c.field, c.text), c.message) << c.text;
}

// Index 1, *ERROR, is the fallback in both directions: an empty or unknown text reads as 1, and an
// index outside the list, such as 7, gives the text *ERROR.
TEST(SetRules, LogOptionsReadInAnyCaseAndAnythingElseIsOnError) {
  EXPECT_EQ(LogOptionIndex("*always"), 0);
  EXPECT_EQ(LogOptionIndex("*ERROR"), 1);
  EXPECT_EQ(LogOptionIndex("*Never"), 2);
  EXPECT_EQ(LogOptionIndex(""), 1);
  EXPECT_EQ(LogOptionIndex("*SOMETIMES"), 1);
  EXPECT_STREQ(LogOptionText(2), "*NEVER");
  EXPECT_STREQ(LogOptionText(7), "*ERROR");
}

// A well-formed text is not enough: 2027-02-30 is refused because there is no such day, and
// 2027-1-5 because its parts are not padded. Times take dots or colons between their parts.
TEST(SetRules, StoredTextsBecomeAMomentOnlyWhenTheyNameOne) {
  const struct {
    const char* text;
    bool isDate;
    bool read;
    const char* moment;
  } cases[] = {
      {"2027-03-04", true, true, "2027-03-04"}, {"*CURRENT", true, false, ""},  {"2027-02-30", true, false, ""},
      {"12345-06-07", true, false, ""},         {"", true, false, ""},          {"2027-1-5", true, false, ""},
      {"10.30.00", false, true, "10:30:00"},    {"10:30:59", false, true, "10:30:59"}, {"24.00.00", false, false, ""},
      {"*CURRENT", false, false, ""},           {"1", false, false, ""},        {"7.05.09", false, false, ""},
  };
  for (const auto& c : cases) {
    QDate date;
    QTime time;
    const bool read = c.isDate ? ReadStoredDate(c.text, date) : ReadStoredTime(c.text, time);
    EXPECT_EQ(read, c.read) << c.text;
    // The moment is compared only after a successful read, because a refused text has none to
    // compare.
    if (read) { EXPECT_EQ(c.isDate ? date.toString("yyyy-MM-dd") : time.toString("HH:mm:ss"), c.moment) << c.text; }
  }
}

}  // namespace
