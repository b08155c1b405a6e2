// KvlGeneralColumnsPage: the Names page the expression assistants end with:
// the assistant's text, read-only, and the result column's name,
// description, system name and up to three heading lines, written into the
// select item when the page is left.
#pragma once

#include "KvlPropertyPage.h"
#include "KvsqlExport.h"

#include <mfc/CString.h>

class CWnd;
class DulAssistant;
class DulSelectStatement;
class KvlDialogAttributes;
class QLineEdit;
class QPlainTextEdit;

class KVSQL_EXPORT KvlGeneralColumnsPage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 66 };
    enum : int {
        IDC_DEFINITION = 18587,
        IDC_NAME = 18583,
        IDC_DESCRIPTION = 18585,
        IDC_SYSTEM_NAME = 18584,
        IDC_HEADING1 = 18593,
        IDC_HEADING2 = 18594,
        IDC_HEADING3 = 18595,
        IDC_SYSTEM_LABEL = 18589,
        IDC_HEADINGS_LABEL = 18591,
        IDC_DEFINITION_LABEL = 18586,
        IDC_NAME_LABEL = 18588,
        IDC_DESCRIPTION_LABEL = 18590,
    };

    // The column edited is select item ApplyParam (its complement when negative).
    KvlGeneralColumnsPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulAssistant& assistant,
                          CWnd* parent);
    ~KvlGeneralColumnsPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Checks and stores the texts; FALSE keeps the page with a message.
    BOOL OnKillActive() override;

    // The name as it is stored: one well-formed quoted name as typed, any
    // other text quoted as an SQL token of the statement's source.
    static CString StoredName(const CString& typed, DulSelectStatement& statement);

private:
    int ItemIndex() const;
    void SetColumnInfo();
    // The expression's descriptive text the description shows by default.
    CString DefaultDescription(int item) const;

    QPlainTextEdit* m_definition;
    QLineEdit* m_name;
    QLineEdit* m_systemName;
    QLineEdit* m_description;
    QLineEdit* m_headings[3];
    DulSelectStatement* m_statement;
    KvlDialogAttributes* m_attributes;
    DulAssistant* m_assistant;
    CString m_definitionText;
};
