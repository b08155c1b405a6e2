// The definition frame's import of a host query object on the stand-in:
// the object's SELECT becomes the definition's source, and an import given
// up after a SELECT that does not validate leaves the statement as stored.
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "CTransDefView.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "CTransferFrame.h"
#include "HostTransfer.h"

#include <CMultiDocTemplate.h>
#include <DulOwnerDrawComboBox.h>
#include <KvlImportQueryObjectDialog.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class HostFrameSource : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    WriteQueryObjects(
        "('KVDEMO', 'NAMES', '*QMQRY', 'SQL', 'Names', 'SELECT NAME, CITY FROM KVDEMO.CUSTOMERS', NULL, NULL, NULL),"
        "('KVDEMO', 'BADSQL', '*QMQRY', NULL, 'Bad', 'SELECT NOPE FROM KVDEMO.CUSTOMERS', NULL, NULL, NULL)");
    TakeMessages();
  }
  // A frame of a stored definition of that SELECT on the stand-in's source.
  CTransferFrame* OpenFrame(const char* sql) {
    auto* document = dynamic_cast<CTransferDoc*>(m_app->m_pDocTemplate->OpenDocumentFile("Imported"));
    if (document == nullptr) return nullptr;
    document->SetDefinition(new CTransferDefinition);
    {
      ModalAnswers signOn(DriverWindow);
      if (!document->ConnectServer("Transfer Source", TRUE, FALSE)) return nullptr;
      document->LoadSourceStatement(sql, FALSE);
    }
    document->BuildDescription(FALSE);
    document->SetModifiedFlag(FALSE);
    return dynamic_cast<CTransferFrame*>(document->GetFrames().at(0));
  }
  // Runs the import with the object typed into the dialog and OK pressed;
  // a dialog left open is cancelled.
  static void Import(CTransferFrame* frame, const char* object) {
    WhenModal([object](QWidget* window) {
      auto* dialog = dynamic_cast<KvlImportQueryObjectDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      for (auto [id, text] : {std::pair{KvlImportQueryObjectDialog::IDC_COLLECTION, "KVDEMO"},
                              std::pair{KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, object}}) {
        auto* box = dialog->findChild<DulOwnerDrawComboBox*>(QString::number(id));
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
      }
      SaveWindowPicture(dialog, "import_query_object");
      dialog->findChild<QPushButton*>("1")->click();
      if (dialog->isVisible()) dialog->findChild<QPushButton*>("2")->click();
    });
    EXPECT_TRUE(frame->OnCommand(ID_IMPORT_QUERY_OBJECT));
  }
  static CString SystemText(CTransferFrame* frame) {
    CString text;
    frame->Document()->Select().GetSystemText(text);
    return text;
  }
};

TEST_F(HostFrameSource, AnImportedObjectBecomesTheSourceAndAGivenUpImportKeepsTheStatement) {
  CTransferFrame* frame = OpenFrame("SELECT CUSTNO FROM KVDEMO.CUSTOMERS");
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->OnUpdateCommand(ID_IMPORT_QUERY_OBJECT), 1);
  CTransferDefinition* definition = frame->Document()->GetDefinition();
  const CString stored = definition->m_stmtSource.m_strSql;

  // Not validated, not corrected, then cancelled: nothing changes.
  AnswerMessages({IDNO});
  Import(frame, "BADSQL");
  ASSERT_EQ(TakeMessages().size(), 1u);
  // Read again from the native text, which the driver ends with FOR FETCH ONLY.
  EXPECT_TRUE(SystemText(frame).Find("SELECT  CUSTNO  FROM KVDEMO.CUSTOMERS") == 0) << (LPCTSTR)SystemText(frame);
  EXPECT_EQ(definition->m_stmtSource.m_strSql, stored);
  EXPECT_FALSE(frame->Document()->IsModified());

  Import(frame, "NAMES");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_TRUE(definition->m_stmtSource.m_strSql.Find("CITY") >= 0) << (LPCTSTR)definition->m_stmtSource.m_strSql;
  ASSERT_EQ(definition->m_colsSource.GetSize(), 2);
  EXPECT_TRUE(frame->Document()->IsModified());
  EXPECT_TRUE(frame->DefinitionView()->Text()->toPlainText().contains("CITY"));
  EXPECT_EQ(frame->GridView()->Grid()->rowCount(), 0);
  EXPECT_EQ(frame->GridView()->Grid()->Heading(2), "CITY");
  frame->Document()->SetModifiedFlag(FALSE);
  frame->Document()->OnCloseDocument();
}

}  // namespace
