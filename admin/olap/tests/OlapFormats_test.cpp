// The number formats of an OLAP database on the host stand-in, with the
// OLAP client stand-in's members. With KV_PICTURE_DIR set, a picture of the
// dialog is saved there.
#include "OlapHost.h"

#include <KvResourceModule.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

using Strings = std::vector<std::string>;

// In a member line the fourth field is the parent, with "-" for a dimension, then come the name
// and an optional alias. Sales lies below Profit, so listing it shows that the whole tree is
// walked. Year is a second dimension without members.
constexpr char kServer[] =
    "server\t-\tdefault\n"
    "database\tSample\tBasic\t3\n"
    "member\tSample\tBasic\t-\tMeasures\n"
    "member\tSample\tBasic\tMeasures\tProfit\tGross profit\n"
    "member\tSample\tBasic\tProfit\tSales\n"
    "member\tSample\tBasic\tMeasures\tInventory\n"
    "member\tSample\tBasic\t-\tYear\n";

// Profit is stored under its alias, with the real name beside it. Its row and that of Sales have
// the same settings except for the divisor, 1000 against 10. Inventory has no row, which makes it
// the member that shows defaults and gets a new row.
constexpr char kDefinitions[] =
    "INSERT INTO DBDEF VALUES ('Olap1:Sample:Basic', '0', 'Olap1' || char(30) || 'Sample' || char(30) || 'Basic',"
    " 'Measures', NULL);"
    "INSERT INTO DBFORMAT VALUES ('Olap1:Sample:Basic', 'Default_Formatting', NULL, 0, 1, 2, 0, NULL, NULL, 1),"
    " ('Olap1:Sample:Basic', 'Gross profit', 'Profit', 1, 1, 2, 1, NULL, NULL, 1000),"
    " ('Olap1:Sample:Basic', 'Sales', NULL, 1, 1, 2, 1, NULL, NULL, 10);";

constexpr char kFormats[] =
    "SELECT MEMBERNAME, REALNAME, CURRENCY, FLAGS, DECIMALS, CURRENCYSHOWN, DIVISOR FROM DBFORMAT"
    " WHERE DATABASENAME = 'Olap1:Sample:Basic' ORDER BY 1";

std::string Text(unsigned id) { return KvResources::LoadString(id).toStdString(); }

QCheckBox* Box(QWidget* dialog, int id) { return dialog->findChild<QCheckBox*>(QString::number(id)); }
QLineEdit* Line(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); }
QString Preview(QWidget* dialog) { return dialog->findChild<QLabel*>("5510")->text(); }

// Clears the earlier selection first, so the dialog ends up with exactly the named members.
void Select(QWidget* dialog, const QStringList& members) {
  auto* list = dialog->findChild<QListWidget*>("5505");
  list->clearSelection();
  for (int i = 0; i < list->count(); ++i)
    if (members.contains(list->item(i)->text())) list->item(i)->setSelected(true);
}

// Selecting the old text makes the keys replace it. Real key events are used because setText would
// not emit textEdited, which a widget sends only for a user's edits.
void Type(QWidget* dialog, int id, const QString& text) {
  Line(dialog, id)->selectAll();
  QTest::keyClicks(Line(dialog, id), text);
}

class OlapFormats : public OlapHost {
protected:
  // The dialog reads and shows numbers in the default locale, so it is fixed here instead of being
  // left to the machine.
  void SetUp() override {
    QLocale::setDefault(QLocale("en_US"));
    m_ess.AddServer("olap1", kServer);
    ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1", kDefinitions));
    ASSERT_TRUE(SelectDatabases({"Olap1:Sample:Basic"}));
  }
  void TearDown() override {
    // The console is taken down first, and then the process-wide locale is put back for the tests
    // that follow.
    OlapHost::TearDown();
    QLocale::setDefault(QLocale::c());
  }
  // Runs the dialog; fill works on it, then OK; whether it stayed open.
  bool Formats(const std::function<void(QWidget*)>& fill) {
    bool stayedOpen = false;
    Run(15874, [&](QWidget* dialog) {
      fill(dialog);
      dialog->findChild<QPushButton*>("1")->click();
      stayedOpen = dialog->isVisible();
    });
    return stayedOpen;
  }
};

TEST_F(OlapFormats, AMixedSelectionShowsTheCommonValuesAndOkWritesOneRowPerMember) {
  QStringList members;
  EXPECT_FALSE(Formats([&](QWidget* dialog) {
    auto* list = dialog->findChild<QListWidget*>("5505");
    for (int i = 0; i < list->count(); ++i) members << list->item(i)->text();
    // Two rows that differ only in the divisor.
    Select(dialog, {"Gross profit", "Sales"});
    // Where the selected rows disagree the field is blank, as with 1000 and 10 here, and where
    // they agree it shows the common value. Without one divisor there is nothing to preview.
    EXPECT_EQ(Line(dialog, 5509)->text(), "");
    EXPECT_EQ(Line(dialog, 5508)->text(), "2");
    EXPECT_EQ(Preview(dialog), "");
    EXPECT_EQ(Box(dialog, 5507)->checkState(), Qt::Checked);
    EXPECT_EQ(Box(dialog, 5506)->checkState(), Qt::Checked);
    EXPECT_FALSE(Box(dialog, 5511)->isEnabled());
    SavePicture(dialog, "olap-formats.png");
    // A member without a row shows the defaults.
    Select(dialog, {"Inventory"});
    EXPECT_EQ(Line(dialog, 5509)->text(), "1");
    EXPECT_EQ(Preview(dialog), "123456");
    // 123456 / 1000 = 123.456, shown with two decimals as 123.46.
    Type(dialog, 5509, "1000");
    Type(dialog, 5508, "2");
    QTest::mouseClick(Box(dialog, 5507), Qt::LeftButton);
    EXPECT_EQ(Preview(dialog), "$123.46");
    EXPECT_FALSE(Box(dialog, 5511)->isEnabled());
    // Box 5507 (currency) and box 5511 (percent) exclude each other: while one is checked the
    // other is disabled. Currency must therefore be cleared before percent can be clicked.
    QTest::mouseClick(Box(dialog, 5507), Qt::LeftButton);
    EXPECT_TRUE(Box(dialog, 5511)->isEnabled());
    QTest::mouseClick(Box(dialog, 5511), Qt::LeftButton);
    EXPECT_FALSE(Box(dialog, 5507)->isEnabled());
    EXPECT_EQ(Preview(dialog), "123.46%");
  }));
  // The list starts with the entry for the default format. Profit appears under its alias, and its
  // child Sales comes before its sibling Inventory.
  EXPECT_EQ(members, QStringList({Text(5006).c_str(), "Gross profit", "Sales", "Inventory"}));
  // Inventory gains a row in which percent is stored as 2 in FLAGS. Gross profit and Sales keep
  // their divisors of 1000 and 10, so merely viewing them together with a blank divisor wrote
  // nothing.
  EXPECT_EQ(Rows(kFormats), (Strings{"Default_Formatting|NULL|0|1|2|0|1", "Gross profit|Profit|1|1|2|1|1000",
                                     "Inventory|NULL|0|2|2|0|1000", "Sales|NULL|1|1|2|1|10"}));
  EXPECT_EQ(Rows("SELECT MEASURESDIMENSION FROM DBDEF WHERE DATABASENAME = 'Olap1:Sample:Basic'"),
            Strings{"Measures"});
  EXPECT_EQ(Calls("SP_REFRESH_PVX_INFO"), Strings{"SP_REFRESH_PVX_INFO('3')"});
}

TEST_F(OlapFormats, ADivisorOrDecimalPlacesThatDoNotReadKeepTheDialogOpen) {
  const struct {
    const char* divisor;
    const char* decimals;
    unsigned error;
  } cases[] = {{"-1", "0", 5008}, {"1e400", "0", 5008}, {"1 2", "0", 5008}, {"1,5", "0", 5008}, {"1", "10", 5009}};
  const Strings before = Rows(kFormats);
  for (const auto& c : cases) {
    EXPECT_TRUE(Formats([&](QWidget* dialog) {
      Select(dialog, {"Inventory"});
      Type(dialog, 5509, c.divisor);
      Type(dialog, 5508, c.decimals);
    })) << c.divisor;
    // The first box is the error from OK. Others can follow when the dialog is closed with its
    // edits pending, so only the first is compared.
    Strings boxes = TakeBoxes();
    // Cancel with the edits asks too.
    ASSERT_GE(boxes.size(), 1u) << c.divisor;
    EXPECT_EQ(boxes[0], Text(c.error)) << c.divisor;
  }
  // None of the refused inputs may have left a row for Inventory.
  EXPECT_EQ(Rows(kFormats), before);
  // The dialog opened next takes the new default: "1,5", refused above, is now valid and is stored
  // with a point as 1.5. TearDown resets the locale.
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_FALSE(Formats([](QWidget* dialog) {
    Select(dialog, {"Inventory"});
    Type(dialog, 5509, "1,5");
  }));
  // Sorted by name, the rows are Default_Formatting, Gross profit, Inventory and Sales, so index 2
  // is the new one.
  EXPECT_EQ(Rows(kFormats + std::string()).at(2), "Inventory|NULL|0|0|0|0|1.5");
}

TEST_F(OlapFormats, AnotherDimensionOrCancelAsksFirst) {
  AnswerQuestions(IDNO);
  QString dimension;
  int stillOpen = 0;
  Run(15874, [&](QWidget* dialog) {
    auto* combo = dialog->findChild<QComboBox*>("5504");
    // Choosing Year brings up question 5015, and No puts the combo back on Measures, as the text
    // read next shows.
    combo->setCurrentIndex(combo->findText("Year"));
    dimension = combo->currentText();
    Select(dialog, {"Inventory"});
    Type(dialog, 5509, "7");
    dialog->findChild<QPushButton*>("2")->click();
    stillOpen = dialog->isVisible();
    // The answer is switched before the callback returns, so that the dialog can be closed with
    // its edit still pending. That closing accounts for the second 5007 in the list below.
    AnswerQuestions(IDYES);
  });
  EXPECT_EQ(dimension, "Measures");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(TakeBoxes(), (Strings{Text(5015), Text(5007), Text(5007)}));
  // Still the three seeded rows: the divisor 7 was discarded, not saved.
  EXPECT_EQ(Rows(kFormats).size(), 3u);
}

TEST_F(OlapFormats, ADimensionWhoseNameHoldsAQuoteListsNoMembers) {
  // Replaces the server's data after the console has started. "Inside" lies below the quoted
  // dimension, so it would be listed if the members were really requested.
  m_ess.AddServer("olap1", std::string(kServer) + "member\tSample\tBasic\t-\tQu\"oted\n"
                                                  "member\tSample\tBasic\tQu\"oted\tInside\n");
  QStringList members;
  Run(15874, [&](QWidget* dialog) {
    auto* combo = dialog->findChild<QComboBox*>("5504");
    combo->setCurrentIndex(combo->findText("Qu\"oted"));
    auto* list = dialog->findChild<QListWidget*>("5505");
    for (int i = 0; i < list->count(); ++i) members << list->item(i)->text();
  });
  // Just the entry for the default format is left, so the members of Measures were cleared as
  // well.
  EXPECT_EQ(members, QStringList({Text(5006).c_str()}));
  // Only the question before another dimension: nothing was asked of the server.
  EXPECT_EQ(TakeBoxes(), Strings{Text(5015)});
}

// A relational database's formats: the members that have rows, no dimension.
class OlapRelationalFormats : public OlapHost {
protected:
  // No server is registered: the member list has to come from the DBFORMAT rows alone.
  void SetUp() override {
    QLocale::setDefault(QLocale("en_US"));
    ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1",
                      "INSERT INTO DBFORMAT VALUES ('SalesRel', 'Default_Formatting', NULL, 0, 0, 0, 0, NULL, NULL, 1),"
                      " ('SalesRel', 'Amount', NULL, 0, 1, 2, 0, NULL, NULL, 1);"));
    ASSERT_TRUE(SelectDatabases({"SalesRel"}));
  }
  void TearDown() override {
    OlapHost::TearDown();
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(OlapRelationalFormats, ListTheMembersWithFormatsAndKeepTheMeasuresName) {
  QStringList members;
  bool dimensionShown = true;
  Run(15874, [&](QWidget* dialog) {
    auto* list = dialog->findChild<QListWidget*>("5505");
    for (int i = 0; i < list->count(); ++i) members << list->item(i)->text();
    // isVisibleTo tells whether the combo would show whenever its dialog does, so the result does
    // not depend on the dialog's own state.
    dimensionShown = dialog->findChild<QComboBox*>("5504")->isVisibleTo(dialog);
    Select(dialog, {"Amount"});
    Type(dialog, 5508, "3");
    dialog->findChild<QPushButton*>("1")->click();
  });
  EXPECT_EQ(members, QStringList({Text(5006).c_str(), "Amount"}));
  EXPECT_FALSE(dimensionShown);
  // Only the selected member changes, from 2 decimal places to 3.
  EXPECT_EQ(Rows("SELECT MEMBERNAME, DECIMALS FROM DBFORMAT WHERE DATABASENAME = 'SalesRel' ORDER BY 1"),
            (Strings{"Amount|3", "Default_Formatting|0"}));
  // With no dimension to choose, saving must leave the stored name as it was rather than blank it.
  EXPECT_EQ(Rows("SELECT MEASURESDIMENSION FROM DBDEF WHERE DATABASENAME = 'SalesRel'"), Strings{"Amount"});
}

TEST_F(OlapFormats, ARelationalDatabaseWithoutFormatsSaysSo) {
  // Replaces the selection made in SetUp. This fixture gives SalesRel no format rows, so the
  // command ends with message 5011 and needs no callback.
  ASSERT_TRUE(SelectDatabases({"SalesRel"}));
  Run(15874);
  EXPECT_EQ(TakeBoxes(), Strings{Text(5011)});
}

}  // namespace
