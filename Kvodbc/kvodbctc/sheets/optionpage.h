// What the option pages share: controls bound to the keys of one section
// of an ini file, read when the page first shows; on OK or Apply only the
// keys whose control the user changed are written.
#pragma once

#include "CPropertyPage.h"
#include "optioncontrols.h"

#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;

class OptionPage : public CPropertyPage {
public:
    enum : int { IDC_DATA_SOURCE = 131, IDC_DATA_SOURCE_LABEL = 130};
    BOOL OnInitDialog() override;
    void OnOK() override;
    const QString& Section() const { return m_section; }

protected:
    OptionPage(UINT templateId, const QString& section, const char* file);
    // The page is one grid, its labels in the first column. The section's
    // name in a disabled box on its first row (the data source's name).
    void ShowSectionName();
    // A control across both columns of the next row.
    void AddWide(QWidget* control);
    // A check box over key writing on or off; its clicks mark the page changed.
    QCheckBox* AddSwitch(int id, const QString& key, const char* on = "Yes", const char* off = "No");
    // A group of radio buttons over key; values are what each button writes.
    QGroupBox* AddChoice(int groupId, std::initializer_list<int> ids, const QString& key, QStringList values,
                         ChoiceOption::Pick pick);
    // A row of a label, an edit box and, when browseId is given, a "&Browse..." button.
    QLineEdit* AddEditRow(int labelId, int id, int browseId);
    // An edit box and such a button in a row of their own, for a group box.
    QHBoxLayout* EditRow(int id, int browseId);
    // Such a row with the edit box over key; its edits mark the page changed.
    QLineEdit* AddText(int labelId, int id, const QString& key, int browseId, std::function<QString()> shown = {});
    // The edit box over key; its edits mark the page changed.
    void BindText(QLineEdit* edit, const QString& key, std::function<QString()> shown = {});
    void Bind(std::unique_ptr<OptionControl> control);

private:
    QStringList Stored(const OptionControl& control) const;
    QString m_section;
    const char* m_file;
    QGridLayout* m_grid;
    std::vector<std::unique_ptr<OptionControl>> m_controls;
    std::vector<QStringList> m_written;  // per control: the values as opened or last written
};
