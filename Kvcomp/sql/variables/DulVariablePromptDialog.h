// DulVariablePromptDialog: asks for the values of a list of variables. Each
// variable builds its own controls into the dialog, stacked from the top;
// when they do not fit the dialog's height the area scrolls, and Tab and
// Shift+Tab walk through every variable, scrolling as they go. OK checks
// every answer, names the first error and focuses its control.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <DulMessageHandler.h>

#include <QDialog>

class CObArray;
class DulVariable;
class QScrollArea;

class KVSQL_EXPORT DulVariablePromptDialog : public QDialog {
public:
    // The uses: the run-time prompt (0, 1), Set Default (0, 0), Set Value (1, 1).
    DulVariablePromptDialog(CObArray* variables, int initializationType, int setType, unsigned templateId,
                            QWidget* parent);
    ~DulVariablePromptDialog() override;

    // Builds and fills every variable's controls; false (and rejected) when
    // one fails, its messages shown.
    bool InitDialog();
    int exec() override;
    void accept() override;

    // The message of a validation status, as shown.
    static CString ErrorMessage(int status);

private:
    DulVariable& VariableAt(int index) const;
    int Count() const;
    bool BuildVariables();
    static void KeepFirstAccessKeys(QWidget& area);
    bool InitializeVariables();
    void Fail(DulVariable& variable, unsigned textId);
    void FocusErrantControl(DulVariable& variable);
    bool LetsEmptyAnswersThrough(int status) const;

    CObArray* m_variables;
    int m_initializationType;
    int m_setType;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_area = nullptr;
    DulOwnerWindowScope m_ownerWindow;  // a sign-on an answer list needs is asked over the program's window
};
