// TBLOBLoadScr: the manager of the logged-in user's stored objects of one
// type (pinboards, custom forms, gallery forms, custom pins): it lists them,
// loads one (unpacked twice), saves the caller's data under a name (packed
// twice) and deletes one or all.
#pragma once

#include "CDialog.h"
#include "pvapi32.h"

#include <QString>

#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace pvapi {

// What the caller gives the dialog and what it gives back after IDOK.
struct BlobDialogArgs {
    PVAPI_HANDLE handle = 0;
    int type = 0;
    QString name, group;  // proposed; chosen after IDOK
    QString caption, title, itemWord;
    unsigned helpContext = 0;
    bool load = false, save = false;
    std::string data;  // the caller's data; in load mode, the loaded data
};

// The characters a name, group or description never holds: quotes, colon,
// backslash and GS; control characters are refused as well.
bool IsRefusedBlobCharacter(QChar c);
bool HasRefusedBlobCharacter(const QString& text);
// The typed name without leading and trailing blanks and control characters.
QString CleanBlobName(const QString& typed);

class TBLOBLoadScr : public CDialog {
public:
    TBLOBLoadScr(BlobDialogArgs& args, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(unsigned id) const;
    // The selected entry (the current one need not be selected).
    QListWidgetItem* Selected() const;
    void FillList();
    void OnClicked(QListWidgetItem* item);
    void OnContextMenu(const QPoint& at);
    bool Load();
    bool Save();
    void Remove();
    void RemoveAll();
    bool Replaces(const QString& name);

    BlobDialogArgs& m_args;
    QListWidget* m_list;
    QLineEdit* m_name;
    QComboBox* m_group;
    QLineEdit* m_description;
    QWidget* m_groupPanel;
    int m_lastClicked = -1;
};

} // namespace pvapi
