/*
 * Supplies the tests with a dialog whose defaults, rows and limits are known. The constructor only
 * builds and lays out the controls; the members reach them when UpdateData(FALSE) runs
 * DoDataExchange, and UpdateData(TRUE) brings the user's entries back. The members are public so
 * that a test can set them before a load and compare them after a save.
 */
#pragma once
// A dialog with one control of every exchanged kind, built the way every
// dialog of the suite is: controls by id in Qt layouts, texts by id.
#include "CDialog.h"
#include "DialogTestApp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <mfc/CString.h>

class ConnectionDialog : public CDialog {
public:
  explicit ConnectionDialog(QWidget* parent = nullptr) : CDialog(kTestDialog, parent) {
    auto* form = new QFormLayout;
    Row(form, kNameLabel, KvControl<QLineEdit>(this, kNameEdit));
    Row(form, kPortLabel, KvControl<QLineEdit>(this, kPortEdit));
    form->addRow(KvControl<QCheckBox>(this, kSecureCheck));
    auto* group = KvControl<QGroupBox>(this, kModeGroup);
    auto* modes = new QVBoxLayout(group);
    // The group box is the parent of just these three, so without a QButtonGroup the radio
    // exchange finds exactly them, and the order of creation gives them the values 0, 1 and 2.
    for (int id : {kModeFirst, kModeSecond, kModeThird}) modes->addWidget(KvControl<QRadioButton>(group, id));
    form->addRow(group);
    auto* kind = KvControl<QComboBox>(this, kKindCombo);
    kind->addItems({"TCP/IP", "APPC"});
    Row(form, kKindLabel, kind);
    auto* host = KvControl<QComboBox>(this, kHostCombo);
    // Editable, so a host that is not in the list can be typed and saved.
    host->setEditable(true);
    host->addItems({"AS400A", "AS400B"});
    Row(form, kHostLabel, host);
    auto* libraries = KvControl<QListWidget>(this, kLibraryList);
    // Only QSYS begins with "qs", so the default of m_library picks row 1.
    libraries->addItems({"QGPL", "QSYS", "QTEMP"});
    form->addRow(libraries);
    Row(form, kRatioLabel, KvControl<QLineEdit>(this, kRatioEdit));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  }

  // A field with its label, whatever text the label is given.
  void Row(QFormLayout* form, int labelId, QWidget* field) {
    auto* label = KvControl<QLabel>(this, labelId);
    // The buddy is set here by hand, so KvGiveLabelsBuddies passes over these labels.
    label->setBuddy(field);
    form->addRow(label, field);
  }

  BOOL OnInitDialog() override {
    ++initCount;
    return CDialog::OnInitDialog();
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kNameEdit, m_name);
    // Each check follows the exchange of its own field: when saving it needs the value just read,
    // and when loading DDV_MaxChars acts on the control exchanged last.
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, kPortEdit, m_port);
    DDV_MinMaxInt(pDX, m_port, 5000, 65535);
    DDX_Check(pDX, kSecureCheck, m_secure);
    // Only the first radio button's id is named; the others are found from it.
    DDX_Radio(pDX, kModeFirst, m_mode);
    DDX_CBIndex(pDX, kKindCombo, m_kind);
    DDX_CBString(pDX, kHostCombo, m_host);
    DDX_LBString(pDX, kLibraryList, m_library);
    DDX_Text(pDX, kRatioEdit, m_ratio);
    DDV_MinMaxDouble(pDX, m_ratio, 0.0, 1.0);
  }

  CString m_name = "SALES";
  int m_port = 8471;
  int m_secure = 1;
  int m_mode = 1;
  // Row 1 is APPC. A freshly filled combo box stands on row 0, so a load that did nothing would
  // show.
  int m_kind = 1;
  QString m_host = "AS400B";
  QString m_library = "qs";
  double m_ratio = 0.5;
  int initCount = 0;
};
