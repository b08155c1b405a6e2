/*
 * Drives a whole dialog as a user would and checks what ends it, what is saved and who gets its
 * notifications. For modal runs an action is queued first, because DoModal blocks; the action
 * types and clicks inside the modal loop, and the members are compared after it returns. Controls
 * are found by object name, which is their id in decimal. The modeless form needs no queued action
 * and is driven directly.
 */
#include "ConnectionDialog.h"
#include "KvWindowMessage.h"

#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Selecting the old text first makes the typed keys replace it. A missing field ends just this
// helper, not the calling test.
void Type(QWidget* dialog, int id, const QString& text) {
  auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
  ASSERT_NE(nullptr, edit);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void Click(QWidget* dialog, int id) {
  auto* button = dialog->findChild<QPushButton*>(QString::number(id));
  ASSERT_NE(nullptr, button);
  QTest::mouseClick(button, Qt::LeftButton);
}

TEST(Dialog, OkSavesTheFieldsOnceInitialisedAndEndsWithIdok) {
  KvDialogTestApp();
  ConnectionDialog dialog;
  KvWhenModal([](QWidget* shown) {
    Type(shown, kNameEdit, "ORDERS");
    Click(shown, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_STREQ("ORDERS", dialog.m_name);
  EXPECT_EQ(1, dialog.initCount);
}

TEST(Dialog, FailedValidationKeepsTheDialogOpenWithTheFocusOnTheField) {
  KvDialogTestApp();
  ConnectionDialog dialog;
  // Messages are shared by the whole program, so earlier ones are dropped before counting.
  KvTakeCheckMessages();
  bool stayedOpen = false;
  bool focused = false;
  KvWhenModal([&](QWidget* shown) {
    // 99 lies below the lower limit of 5000, so the first OK is refused. The dialog stays up, and
    // the same action can go on to correct the field to 6000.
    Type(shown, kPortEdit, "99");
    Click(shown, IDOK);
    stayedOpen = shown->isVisible();
    // Read before the second typing, which could itself move the focus.
    focused = QApplication::focusWidget() == shown->findChild<QWidget*>(QString::number(kPortEdit));
    Type(shown, kPortEdit, "6000");
    Click(shown, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focused);
  EXPECT_EQ(std::vector<QString>{"Please enter an integer between 5000 and 65535."}, KvTakeCheckMessages());
  EXPECT_EQ(6000, dialog.m_port);
}

TEST(Dialog, CancelEscapeAndTheCloseBoxLeaveTheMembersAlone) {
  KvDialogTestApp();
  using End = void (*)(QWidget*);
  // Each way of ending gets a fresh dialog, so a name changed in one round can't hide in the next.
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  for (End end : {End([](QWidget* d) { Click(d, IDCANCEL); }), End([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }),
                  End([](QWidget* d) { d->close(); })}) {
    ConnectionDialog dialog;
    KvWhenModal([end](QWidget* shown) {
      Type(shown, kNameEdit, "CHANGED");
      end(shown);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_STREQ("SALES", dialog.m_name);
  }
}

TEST(Dialog, ModelessFormShowsAtOnceAndOkHidesItWithTheValuesSaved) {
  KvDialogTestApp();
  ConnectionDialog form;
  ASSERT_TRUE(form.Create());
  EXPECT_TRUE(form.isVisible());
  Type(&form, kPortEdit, "5001");
  Click(&form, IDOK);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(IDOK, form.result());
  EXPECT_EQ(5001, form.m_port);
  // Creating the hidden form again must show the saved 5001 without initialising a second time.
  ASSERT_TRUE(form.Create());
  EXPECT_EQ(1, form.initCount);
  EXPECT_EQ("5001", form.GetDlgItemText(kPortEdit));
}

// A control deep inside containers tells the dialog, not its containers.
struct OwnerDialog : CDialog {
  QWidget* deep = nullptr;
  std::vector<std::pair<WPARAM, int>> notices;
  OwnerDialog() : CDialog(kTestDialog) {
    auto* splitter = new QSplitter(this);
    auto* group = new QGroupBox(splitter);
    deep = KvControl<QLineEdit>(group, 2513);
    new QVBoxLayout(group);
    group->layout()->addWidget(deep);
  }
  // The id arrives in wParam and the code in the header behind lParam. The 77 written to the
  // result is what the notifying call must hand back, which proves that this dialog answered.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    notices.emplace_back(wParam, reinterpret_cast<KvNotifyHeader*>(lParam)->code);
    *pResult = 77;
    return TRUE;
  }
};

TEST(Dialog, ControlInAGroupBoxInASplitterNotifiesItsDialog) {
  KvDialogTestApp();
  OwnerDialog dialog;
  EXPECT_EQ(77, KvNotifyOwner(dialog.deep, NM_RETURN));
  EXPECT_EQ((std::vector<std::pair<WPARAM, int>>{{2513, NM_RETURN}}), dialog.notices);
  // With no dialog among its parents, the edit's notification must yield 0.
  QWidget alone;
  QLineEdit orphan(&alone);
  EXPECT_EQ(0, KvNotifyOwner(&orphan, NM_RETURN));  // nobody handles it
}

}  // namespace
