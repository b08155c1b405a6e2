// The alias editor on the demo source inside the console: opened through
// its entry, found again by its objects, edited through its dialogs,
// deleted, undone, saved, and closed with its prompt.
#include "AliasTestHelpers.h"
#include "DemoConsoleFixture.h"

#include <AdmAliasTexts.h>
#include <CAdmAliasDialogs.h>
#include <CAdmAliasFrame.h>
#include <CAdmAliasListCtrl.h>

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>
#include <PelProfile.h>
#include <PelWinApp.h>
#include <KvResourceModule.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {


// A dialog's controls carry their numeric id as object name, so IDOK is looked up as its decimal
// text. The result is null when no child of type W has that name.
template <typename W>
W* Control(QWidget* dialog, int id) {
  return dialog->findChild<W*>(QString::number(id));
}

// Fails the running test on any warning the MDI area gives, such as one
// for removing a window that has already left it.
QtMessageHandler g_qtMessages = nullptr;

// The message is passed on to the handler that was installed before, so the usual output is not
// lost. Only warnings that begin with QMdiArea fail the test.
void FailOnMdiAreaWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("QMdiArea")) ADD_FAILURE() << message.toStdString();
  if (g_qtMessages != nullptr) g_qtMessages(type, context, message);
}

// Each test runs against a started console with the demo source connected. Tests open editors
// through Open, drive modal dialogs with a ModalAnswerer, and read the result from the list's
// model.
class AliasEditor : public DemoConsoleTest {
protected:
  void SetUp() override {
    // Installed before the console starts, so warnings given during start-up count as well.
    g_qtMessages = qInstallMessageHandler(FailOnMdiAreaWarnings);
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole());
    ASSERT_NO_FATAL_FAILURE(ConnectDemo("ADMALI_tests"));
    AnswerMessages(IDOK);
  }
  void TearDown() override {
    DemoConsoleTest::TearDown();
    // Restored only after the base class has torn down, because closing the windows can still give
    // MDI area warnings.
    qInstallMessageHandler(g_qtMessages);
  }
  // Through the main frame's hook, as the explorer opens it.
  CAdmAliasFrame* Open(std::initializer_list<KvlListItem*> show, std::initializer_list<KvlListItem*> select = {}) {
    KvlListItemArray shown, selected;
    for (KvlListItem* object : show) shown.Add(object);
    for (KvlListItem* object : select) selected.Add(object);
    m_main->OpenAliasEditor(nullptr, shown, selected);
    // Active falls back to the last child and so needs at least one, hence the check for none. The
    // result is also null when the active window is not an alias editor.
    return dynamic_cast<CAdmAliasFrame*>(m_main->ChildFrames().isEmpty() ? nullptr : Active());
  }
  PelChildFrame* Active() {
    for (PelChildFrame* child : m_main->ChildFrames())
      if (child->SubWindow() == m_main->MdiArea()->activeSubWindow()) return child;
    // Reached when no child owns the active subwindow; the last one in the list is taken then.
    return m_main->ChildFrames().back();
  }
  // Other kinds of child windows are passed over: the comparison adds 1 for an alias editor and 0
  // for the rest.
  int Frames() const {
    int count = 0;
    for (PelChildFrame* child : m_main->ChildFrames()) count += dynamic_cast<CAdmAliasFrame*>(child) != nullptr;
    return count;
  }
  // Gives the displayed texts from the top row down. In spite of the name, another column can be
  // asked for.
  static QStringList Column0(KvlListCtrl* list, int column = 0) {
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row) rows << list->Model()->index(row, column).data().toString();
    return rows;
  }
  // The old selection is cleared first, so that only the named row is selected afterwards. The key
  // has the object first: PAYROLL/SALESLIB.
  static void Select(CAdmAliasFrame* frame, const char* key) {
    CStringArray names;
    names.Add(key);
    PelListDeselectAll(*frame->View()->List());
    PelListSelectNames(*frame->View()->List(), names);
  }

};

// An editor is found again by its kind and its full set of objects. A request that shares only
// some objects with an open editor asks before closing that one.
TEST_F(AliasEditor, TheHookOpensOneEditorPerObjectsAndAsksToCloseAnOverlappingOne) {
  KvlListItem* customers = Table("CUSTMAST");
  KvlListItem* orders = Table("ORDVIEW");
  CAdmAliasFrame* frame = Open({customers, orders}, {orders});
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(Text(4023) + Text(15020) + " - Kestrova Demo Test", frame->Title());
  EXPECT_EQ((QStringList{"Customers", "Auftragssicht"}), Column0(frame->View()->List()));
  // The object column shows the library first.
  EXPECT_EQ((QStringList{"SALESLIB/CUSTMAST", "SALESLIB/ORDVIEW"}), Column0(frame->View()->List(), 3));
  CStringArray selected;
  PelListGetSelectedTexts(*frame->View()->List(), selected);
  ASSERT_EQ(1, selected.GetSize());
  // The selected text is the item's key, with the object first, although column 3 shows the same
  // object with its library first.
  EXPECT_STREQ("ORDVIEW/SALESLIB", selected[0]);
  AliasShot(frame, "editor_tables");
  // The same two objects in the other order lead to the same frame, so the order is no part of the
  // comparison.
  EXPECT_EQ(frame, Open({orders, customers}));
  EXPECT_EQ(1, Frames());
  // Columns are another kind: another editor.
  CAdmAliasFrame* columns = Open({Column("CUSTNO"), Column("CREDIT")});
  ASSERT_NE(frame, columns);
  EXPECT_EQ(2, Frames());
  AliasShot(columns, "editor_columns");
  SetMessageBoxAnswer(IDCANCEL);
  // CUSTMAST is already in the first editor, so the question comes up. Cancel leaves both editors
  // as they are.
  Open({customers});
  EXPECT_EQ(std::vector<QString>{Text(15016)}, TakeMessageBoxes());
  EXPECT_EQ(2, Frames());
  SetMessageBoxAnswer(IDOK);
  CAdmAliasFrame* part = Open({customers});
  ASSERT_NE(nullptr, part);
  // With OK the overlapping editor closes and the new one opens: 2 - 1 + 1 = 2.
  EXPECT_EQ(2, Frames());
  EXPECT_EQ(QStringList{"Customers"}, Column0(part->View()->List()));
}

TEST_F(AliasEditor, TheEditDialogRefusesForbiddenTextAndChangesTheRow) {
  CAdmAliasFrame* frame = Open({Table("CUSTMAST"), Table("PAYROLL")});
  ASSERT_NE(nullptr, frame);
  Select(frame, "PAYROLL/SALESLIB");
  int shown = 0;
  // The answerer runs while the dialog is open and works its controls as a user would. Clicking OK
  // with a valid text ends the dialog.
  ModalAnswerer answer([&shown](QWidget* modal) {
    auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal);
    ASSERT_NE(nullptr, dialog);
    auto* alias = Control<QLineEdit>(dialog, CAdmAliasDlg::IDC_ALIAS);
    EXPECT_EQ("PAYROLL", alias->text());
    EXPECT_EQ(128, alias->maxLength());
    if (shown++ == 0) AliasShot(dialog, "dialog_alias");
    alias->setText("Pay_roll");
    // QLineEdit emits textEdited only for typing, not for setText, so the signal is given by hand.
    alias->textEdited(alias->text());
    Control<QPushButton>(dialog, IDOK)->click();
    EXPECT_TRUE(dialog->isVisible());  // 4025: the dialog stays with its text
    alias->setText("Wages and salaries");
    Control<QLineEdit>(dialog, CAdmAliasDlg::IDC_DESCRIPTION)->setText("");
    Control<QPushButton>(dialog, IDOK)->click();
  });
  // The command returns once the dialog has closed, so the checks below see the finished change.
  frame->OnCommand(CAdmAliasFrame::ID_EDIT);
  EXPECT_EQ(1, shown);
  EXPECT_EQ(std::vector<QString>{Text(4025)}, TakeMessageBoxes());
  KvlListCtrl* list = frame->View()->List();
  EXPECT_EQ((QStringList{"Customers", "Wages and salaries"}), Column0(list));
  EXPECT_EQ("Wages and salaries", list->Model()->index(1, 1).data().toString());  // the alias as description
  EXPECT_EQ(1, frame->OnUpdateCommand(CAdmAliasFrame::ID_SAVE));
  EXPECT_EQ(1, frame->OnUpdateCommand(CAdmAliasFrame::ID_UNDO));
  // The system value's row of an object with another row is not to be deleted.
  Select(frame, "CUSTMAST/SALESLIB");
  // The row is refused although DeleteAlias on the data itself would take it: the command's state
  // is what keeps the user from deleting it.
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmAliasFrame::ID_DELETE));
  SetMessageBoxAnswer(IDYES);
  Select(frame, "PAYROLL/SALESLIB");
  // Undo works on the selected object, so PAYROLL is selected first. It was the only change, which
  // leaves the editor unmodified.
  frame->OnCommand(CAdmAliasFrame::ID_UNDO);
  EXPECT_EQ((QStringList{"Customers", "PAYROLL"}), Column0(list));
  EXPECT_FALSE(frame->IsModified());
}

TEST_F(AliasEditor, TheShowDialogAddsALanguageAndTheSaveKeepsItInTheDemo) {
  CAdmAliasFrame* frame = Open({Table("ORDVIEW")});
  ASSERT_NE(nullptr, frame);
  Select(frame, "ORDVIEW/SALESLIB");
  // Two dialogs are expected: the list of languages, and the alias dialog that its Add opens on
  // top.
  int dialogs = 0;
  ModalAnswerer answer([&dialogs](QWidget* modal) {
    ++dialogs;
    if (auto* show = dynamic_cast<CAdmAliasShowDlg*>(modal)) {
      EXPECT_EQ(1, show->List()->GetItemCount());
      // The add dialog runs once this answer is given: the answerer answers it too.
      QTimer::singleShot(0, show, [show] {
        show->Add();
        EXPECT_EQ(2, show->List()->GetItemCount());
        AliasShot(show, "dialog_languages");
        Control<QPushButton>(show, IDCLOSE)->click();
      });
      return;
    }
    auto* add = dynamic_cast<CAdmAliasDlg*>(modal);
    ASSERT_NE(nullptr, add);
    auto* languages = Control<QComboBox>(add, CAdmAliasDlg::IDC_LANGUAGES);
    EXPECT_EQ(52, languages->count());
    // OK is still off here, before a language is picked and an alias entered.
    EXPECT_FALSE(Control<QPushButton>(add, IDOK)->isEnabled());
    languages->setCurrentIndex(0);  // ENU
    Control<QLineEdit>(add, CAdmAliasDlg::IDC_ALIAS)->setText("Order view");
    // As setText alone emits no textEdited, the signal is sent separately before OK is clicked.
    Control<QLineEdit>(add, CAdmAliasDlg::IDC_ALIAS)->textEdited("Order view");
    AliasShot(add, "dialog_add_alias");
    Control<QPushButton>(add, IDOK)->click();
  });
  frame->OnCommand(CAdmAliasFrame::ID_SHOW);
  EXPECT_EQ(2, dialogs);
  ASSERT_TRUE(frame->IsModified());
  SetMessageBoxAnswer(IDOK);
  EXPECT_EQ(1, frame->SaveChanges());
  EXPECT_EQ(std::vector<QString>{Text(15005)}, TakeMessageBoxes());
  EXPECT_FALSE(frame->IsModified());
  // Column 4 counts the alias rows: the one ORDVIEW had and the new ENU row.
  EXPECT_EQ("2", frame->View()->List()->Model()->index(0, 4).data().toString());
}

// The dialog covers all selected columns at once, so its box has a third state for columns that
// differ.
TEST_F(AliasEditor, TheAttributesDialogClearsAFlagOfTheSelectedColumns) {
  CAdmAliasFrame* frame = Open({Column("CUSTNO"), Column("CREDIT")});
  ASSERT_NE(nullptr, frame);
  CStringArray names;
  names.Add("CUSTNO/CUSTMAST/SALESLIB");
  names.Add("CREDIT/CUSTMAST/SALESLIB");
  PelListSelectNames(*frame->View()->List(), names);
  ModalAnswerer answer([](QWidget* modal) {
    auto* dialog = dynamic_cast<CAdmAliasAttributesDlg*>(modal);
    ASSERT_NE(nullptr, dialog);
    auto* join = Control<QCheckBox>(dialog, CAdmAliasAttributesDlg::IDC_ALLOW_JOIN);
    // One column joins, the other does not.
    EXPECT_EQ(Qt::PartiallyChecked, join->checkState());
    AliasShot(dialog, "dialog_attributes");
    // One click turns the mixed state into cleared, not into checked.
    join->click();
    EXPECT_EQ(Qt::Unchecked, join->checkState());
    Control<QPushButton>(dialog, IDOK)->click();
  });
  frame->OnCommand(CAdmAliasFrame::ID_ATTRIBUTES);
  const QString no = Text(kAdmAliasNo);
  // CREDIT was No already; CUSTNO changed from Yes to No.
  EXPECT_EQ((QStringList{no, no}), Column0(frame->View()->List(), 6));
  EXPECT_TRUE(frame->IsModified());
  // Closing and answering No leaves nothing behind.
  SetMessageBoxAnswer(IDNO);
  // The No answer lets the editor close without saving, and 1 reports that it closed.
  EXPECT_EQ(1, frame->CloseWithPrompt());
  EXPECT_EQ(0, Frames());
}

}  // namespace

namespace {

TEST_F(AliasEditor, RenamingInPlaceRefusesForbiddenTextAndEscapeKeepsTheAlias) {
  CAdmAliasFrame* frame = Open({Table("CUSTMAST"), Table("PAYROLL")});
  ASSERT_NE(nullptr, frame);
  CAdmAliasListCtrl* list = frame->View()->List();
  // The cases run in this order on the same row. The first two have to leave PAYROLL in place for
  // the next, and only the last one commits.
  const struct {
    const char* typed;
    Qt::Key key;
    const char* shown;
    std::vector<QString> boxes;
  } cases[] = {
      {"Pay_roll", Qt::Key_Return, "PAYROLL", {Text(4025)}},
      {"Wages", Qt::Key_Escape, "PAYROLL", {}},
      {"Wages", Qt::Key_Return, "Wages", {}},
  };
  for (const auto& c : cases) {
    list->BeginRename(1);
    ASSERT_TRUE(list->IsRenaming());
    EXPECT_EQ(128, list->RenameEdit()->maxLength());
    list->RenameEdit()->setText(c.typed);
    QTest::keyClick(list->RenameEdit(), c.key);
    // The rename ends even when Return is refused, unlike the alias dialog, which stays open with
    // its text.
    EXPECT_FALSE(list->IsRenaming()) << c.typed;
    EXPECT_EQ(c.shown, list->Model()->index(1, 0).data().toString()) << c.typed;
    EXPECT_EQ(c.boxes, TakeMessageBoxes()) << c.typed;
  }
  EXPECT_TRUE(frame->IsModified());
  // A column's alias is renamed within 30 characters.
  CAdmAliasFrame* columns = Open({Column("CUSTNO")});
  ASSERT_NE(nullptr, columns);
  columns->View()->List()->BeginRename(0);
  EXPECT_EQ(30, columns->View()->List()->RenameEdit()->maxLength());
  // Saving first drops the rename without committing it.
  SetMessageBoxAnswer(IDOK);
  columns->OnCommand(CAdmAliasFrame::ID_SAVE);
  EXPECT_FALSE(columns->View()->List()->IsRenaming());
  // An unmodified editor after the save shows that the open rename did not come in as a late
  // change.
  EXPECT_FALSE(columns->IsModified());
  // The boxes of the save are not checked here, only cleared.
  TakeMessageBoxes();
}

}  // namespace

namespace {

// visualRect is relative to the viewport while a dialog's frame is in screen coordinates, so the
// corner is mapped. The rectangle covers the first cell, not the whole row.
QRect RowOnScreen(KvlListCtrl* list, int row) {
  const QRect cell = list->visualRect(list->Model()->index(row, 0));
  return QRect(list->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

TEST_F(AliasEditor, TheAliasDialogSitsAtItsRowAndTheMouseFollowsNextUntilTheUserMovesIt) {
  CAdmAliasFrame* frame = Open({Table("CUSTMAST"), Table("PAYROLL"), Table("ORDVIEW")});
  ASSERT_NE(nullptr, frame);
  CAdmAliasListCtrl* list = frame->View()->List();
  ASSERT_EQ(3, list->GetItemCount());
  // The list is laid out before a dialog is placed by it.
  QCoreApplication::processEvents();
  Select(frame, "CUSTMAST/SALESLIB");
  {
  // This answerer lives in its own block, so it is gone before the second one is set up further
  // down.
  ModalAnswerer answer([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal);
    ASSERT_NE(nullptr, dialog);
    // bottom() is the last pixel inside the row, so one more is the first below it: a row from 100
    // with height 20 ends at 119 and the dialog starts at 120.
    EXPECT_EQ(RowOnScreen(list, 0).bottomLeft() + QPoint(0, 1), dialog->frameGeometry().topLeft());
    auto* next = Control<QPushButton>(dialog, CAdmAliasDlg::IDC_NEXT);
    // click() does not move the focus as a real mouse click would, so it is set first.
    next->setFocus();
    next->click();
    EXPECT_EQ(RowOnScreen(list, 1).bottomLeft() + QPoint(0, 1), dialog->frameGeometry().topLeft());
    EXPECT_EQ(next->mapToGlobal(next->rect().center()), QCursor::pos());
    next->setFocus();
    next->click();
    // On the last row Next is off: the mouse goes to Previous.
    auto* previous = Control<QPushButton>(dialog, CAdmAliasDlg::IDC_PREVIOUS);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(previous->mapToGlobal(previous->rect().center()), QCursor::pos());
    // Once the user has moved it, the dialog stays where it was put.
    dialog->move(20, 30);
    const QPoint cursor(5, 5);
    // The mouse is put away from every button, so any move made by Previous would show.
    QCursor::setPos(cursor);
    previous->setFocus();
    previous->click();
    EXPECT_EQ(QPoint(20, 30), dialog->pos());
    EXPECT_EQ(cursor, QCursor::pos());
    Control<QPushButton>(dialog, IDCANCEL)->click();
  });
  frame->OnCommand(CAdmAliasFrame::ID_EDIT);
  EXPECT_EQ(1, answer.Count());
  }
  // The dialog went from row 0 to 1 and 2, then back to 1. The list follows along, and Cancel does
  // not return it to the first row.
  EXPECT_EQ(1, KvlListGetCurSel(*list));

  // A row near the screen's foot gets the dialog above it.
  Select(frame, "ORDVIEW/SALESLIB");
  const int row = KvlListGetCurSel(*list);
  QMdiSubWindow* window = frame->SubWindow();
  window->showNormal();
  const int foot = list->screen()->geometry().bottom();
  // Shifts the window by what is missing until the row ends 10 pixels above the screen's foot.
  // With the foot at 1079 and the row ending at 400 the shift is 669, giving 1069.
  window->move(window->pos() + QPoint(0, foot - 10 - RowOnScreen(list, row).bottom()));
  // The placement check below means nothing unless the row really got there, so this stops the
  // test.
  ASSERT_EQ(foot - 10, RowOnScreen(list, row).bottom());
  ModalAnswerer above([&](QWidget* modal) {
    // Above the row, the dialog's last pixel lies directly over the row's first one; the left
    // edges still match.
    EXPECT_EQ(RowOnScreen(list, row).top(), modal->frameGeometry().bottom() + 1);
    EXPECT_EQ(RowOnScreen(list, row).left(), modal->frameGeometry().left());
    Control<QPushButton>(modal, IDCANCEL)->click();
  });
  frame->OnCommand(CAdmAliasFrame::ID_EDIT);
  EXPECT_EQ(1, above.Count());
}

}  // namespace

namespace {

// Three gestures share the same cell: the first click selects, a later single click renames, and a
// double click opens the dialog.
TEST_F(AliasEditor, ASlowSecondClickOnTheSelectedRowRenamesItAndADoubleClickEditsIt) {
  CAdmAliasFrame* frame = Open({Table("CUSTMAST"), Table("PAYROLL")});
  ASSERT_NE(nullptr, frame);
  CAdmAliasListCtrl* list = frame->View()->List();
  QCoreApplication::processEvents();
  const QPoint at = list->visualRect(list->Model()->index(1, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(1, KvlListGetCurSel(*list));
  EXPECT_FALSE(list->IsRenaming());  // the click that selects does not rename
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // The rename does not start within the click itself but after a delay, so the test waits for it,
  // up to five seconds.
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->IsRenaming(); }, 5000));
  list->RenameEdit()->setText("Wages");
  QTest::keyClick(list->RenameEdit(), Qt::Key_Return);
  EXPECT_EQ("Wages", list->Model()->index(1, 0).data().toString());

  ModalAnswerer answer([](QWidget* modal) {
    ASSERT_NE(nullptr, dynamic_cast<CAdmAliasDlg*>(modal));
    Control<QPushButton>(modal, IDCANCEL)->click();
  });
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(1, answer.Count());
  // A double click also begins with a click on the selected row; that click must not leave a
  // rename behind.
  EXPECT_FALSE(list->IsRenaming());
}

// Each button style loads its own strip, and every command button shows its
// own picture of it at the style's size.
TEST_F(AliasEditor, EachButtonStyleGivesEveryToolbarButtonItsOwnPicture) {
  CAdmAliasFrame* frame = Open({Table("CUSTMAST")});
  ASSERT_NE(nullptr, frame);
  // Each entry gives the style, the bitmap resource expected for it, the side of one picture in
  // pixels and the name of the screenshot.
  const struct {
    int style;
    UINT bitmap;
    int size;
    const char* shot;
  } styles[] = {{0, 4208, 16, "toolbar_small"}, {1, 4207, 24, "toolbar_medium"}, {2, 4209, 32, "toolbar_large"}};
  for (const auto& s : styles) {
    PelSetToolBarButtonStyle(s.style);
    PelGetApp()->RecreateToolBars();
    // The bar is fetched again for each style, after the toolbars have been recreated; a pointer
    // from the previous round must not be reused.
    QToolBar* bar = frame->GetToolBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(s.bitmap, bar->property("bitmap").toUInt()) << s.shot;
    std::vector<QImage> pictures;
    for (QAction* action : bar->actions()) {
      // Actions without a command, such as separators, have no picture to compare.
      if (KvMenuCommand(action) == 0) continue;
      const QList<QSize> sizes = action->icon().availableSizes();
      ASSERT_EQ(QList<QSize>{QSize(s.size, s.size)}, sizes) << s.shot << " " << KvMenuCommand(action);
      const QImage picture = action->icon().pixmap(s.size).toImage();
      // Comparing with each earlier picture finds two buttons that were given the same part of the
      // strip.
      for (const QImage& other : pictures) EXPECT_NE(other, picture) << s.shot << " " << KvMenuCommand(action);
      pictures.push_back(picture);
    }
    EXPECT_EQ(7u, pictures.size()) << s.shot;
    // The strip holds exactly one picture per button.
    EXPECT_EQ(QSize(7 * s.size, s.size), KvResources::LoadBitmap(s.bitmap).size()) << s.shot;
    QApplication::processEvents();
    AliasShot(bar, s.shot);
  }
  // The button style is not tied to this frame, so the loop's last value, 2, is replaced by the
  // medium style for whatever runs next.
  PelSetToolBarButtonStyle(1);
}

}  // namespace
