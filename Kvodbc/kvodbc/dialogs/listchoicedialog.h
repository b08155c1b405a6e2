// What the collection and library-list dialogs share: a drop-down of the
// entries the server offers with the description of the chosen one, and OK
// that makes the typed or chosen value the connection's.
#pragma once

#include "connectdialog.h"

#include <QStringList>

class DropDownBox;
class QLabel;

class ListChoiceDialog : public ConnectDialog {
public:
    enum : int { IDC_DESCRIPTION = 1015 };
    QString m_value;

protected:
    // labelId names the box's label; boxId the drop-down (1013 or 1014).
    ListChoiceDialog(UINT templateId, int labelId, int boxId, KvoDlgLibraryChoice& choice, QWidget* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    bool Confirm() override;
    // Asks the server for the entries once; false (diagnostics shown) when it failed.
    bool FillList();
    void ShowDescription(int index);
    DropDownBox* Box() const { return m_box; }

private:
    static void AddEntry(void* list, const char* name, const char* description);

    KvoDlgLibraryChoice& m_choice;
    int m_boxId;
    DropDownBox* m_box;
    QLabel* m_description;
    QStringList m_descriptions;
    bool m_filled = false;
};
