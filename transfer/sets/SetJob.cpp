/*
 * Edits a set's job name, library, description, priority and log option. Setup must run before the
 * page is shown, since the other methods use its pointers. A field's text reaches the set only
 * through CheckField, which runs when the field loses focus, when the page is left and on Apply.
 * m_valid and m_checked remember the last result for each field, so that unchanged text is not
 * judged again. The log option needs no check and is stored on the click.
 */
#include "SetJob.h"

#include "CCatalogObject.h"
#include "SetNameRow.h"
#include "SetSave.h"
#include "SetWork.h"

#include <KvQtString.h>

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

constexpr size_t kFieldCount = 4;
// Index casts a JobField to its position, so the enum's values, this table, kAttributes, m_fields,
// m_valid and m_checked must all keep the same order.
constexpr JobField kFields[kFieldCount] = {JobField::Name, JobField::Library, JobField::Description,
                                           JobField::Priority};
// The job name has no attribute, because it is kept in the set's m_strJobName.
const char* const kAttributes[kFieldCount] = {nullptr, "JOBD_LIBRARY", "JOBD_NAME", "JOB_RUN_PRIORITY"};
constexpr char kLogOption[] = "JOB_LOG_OPTION";
constexpr int kNameLength = 10;

size_t Index(JobField field) { return static_cast<size_t>(field); }

// Host names are typed in upper case.
class UpperCase : public QValidator {
public:
  using QValidator::QValidator;
  // Changes the typed text in place and refuses nothing: "abc" becomes "ABC". Whether a name is
  // valid is left to JobFieldError.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

}  // namespace

SetJob::SetJob() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(SetNameRow(this, m_name, &m_pName));
  layout->addLayout(BuildOptionsGroup());
  layout->addLayout(BuildLogGroup());
  layout->addStretch();
}

QLayout* SetJob::BuildOptionsGroup() {
  const std::pair<int, int> rows[kFieldCount] = {{IDC_JOB_NAME_LABEL, IDC_JOB_NAME}, {IDC_LIBRARY_LABEL, IDC_LIBRARY},
      {IDC_DESCRIPTION_LABEL, IDC_DESCRIPTION}, {IDC_PRIORITY_LABEL, IDC_PRIORITY}};
  auto* group = KvControl<QGroupBox>(this, IDC_OPTIONS_GROUP);
  auto* form = new QFormLayout(group);
  // Only the rows on the form change order; i still selects the same field in every table.
  for (size_t i : {size_t{0}, size_t{3}, size_t{1}, size_t{2}}) {  // the template's order
    auto* edit = KvControl<QLineEdit>(this, rows[i].second);
    // The priority gets no length limit and no upper case here; its text is judged in CheckField.
    if (kFields[i] != JobField::Priority) {
      edit->setMaxLength(kNameLength);
      edit->setValidator(new UpperCase(edit));
    }
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, i] {
      // Typing cancels the earlier result, so the field is checked again even when the old text is
      // typed back.
      m_valid[i] = false;
      SetModified();
    });
    auto* label = KvControl<QLabel>(this, rows[i].first);
    label->setBuddy(edit);
    form->addRow(label, edit);
    m_fields[i] = edit;
  }
  auto* layout = new QVBoxLayout;
  layout->addWidget(group);
  return layout;
}

QLayout* SetJob::BuildLogGroup() {
  auto* group = KvControl<QGroupBox>(this, IDC_LOG_GROUP);
  auto* column = new QVBoxLayout(group);
  auto* buttons = new QButtonGroup(this);
  int index = 0;
  for (int id : {IDC_LOG_ALWAYS, IDC_LOG_ERROR, IDC_LOG_NEVER}) {
    auto* radio = KvControl<QRadioButton>(this, id);
    // The button ids run 0, 1, 2 in the order of the radio buttons and are the indexes kept in
    // m_nLogOption.
    buttons->addButton(radio, index++);
    column->addWidget(radio);
  }
  connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { OnLogOption(id); });
  auto* layout = new QVBoxLayout;
  layout->addWidget(group);
  return layout;
}

void SetJob::Setup(DulConnection* connection, CCatalogObject* set, CString* scheduleEntry, CString* jobName,
                   CString* name) {
  m_connection = connection;
  m_pSet = set;
  m_pScheduleEntry = scheduleEntry;
  m_pJobName = jobName;
  m_pName = name;
  m_nLogOption = LogOptionIndex(set->Attribute(kLogOption));
}

BOOL SetJob::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (size_t i = 0; i < kFieldCount; ++i) {
    m_fields[i]->setText(KvToQString(i == 0 ? m_pSet->m_strJobName : m_pSet->Attribute(kAttributes[i])));
    // Read back from the field and not from the set, so it compares equal to what CheckField reads
    // later.
    m_checked[i] = m_fields[i]->text();
  }
  GetDlgItem<QRadioButton>(IDC_LOG_ALWAYS + 0)->group()->button(m_nLogOption)->setChecked(true);
  return TRUE;
}

BOOL SetJob::OnSetActive() {
  m_name->setText(KvToQString(*m_pName));
  return CPropertyPage::OnSetActive();
}

BOOL SetJob::CheckField(JobField field) {
  const size_t i = Index(field);
  const QString text = m_fields[i]->text();
  // Unchanged valid text needs no second check. m_bChecking covers the message box, which takes
  // the focus from the field and so could start another check through eventFilter.
  if ((m_valid[i] && text == m_checked[i]) || m_bChecking) return m_valid[i];
  const CString value = KvToCString(text);
  if (const UINT message = JobFieldError(field, value)) {
    m_bChecking = true;
    SetMessage(message, value, MB_OK | MB_ICONEXCLAMATION);
    m_bChecking = false;
    m_fields[i]->setFocus();
    m_fields[i]->selectAll();
    // The refused text stays marked as invalid, so the next check reports it again even if nothing
    // was typed.
    m_valid[i] = false;
    return FALSE;
  }
  m_valid[i] = true;
  m_checked[i] = text;
  StoreField(field, value);
  return TRUE;
}

void SetJob::StoreField(JobField field, const CString& text) {
  if (field == JobField::Name) {
    // An unchanged name must not flag the job as changed; the attributes below are flagged
    // whenever they are stored.
    if (m_pSet->m_strJobName == text) return;
    m_pSet->m_strJobName = text;
    m_pSet->m_nFlags |= CCatalogObject::JobChanged;
    return;
  }
  m_pSet->m_mapAttributes.SetAt(kAttributes[Index(field)], text);
  m_pSet->m_nFlags |= CCatalogObject::AttributesChanged;
}

void SetJob::OnLogOption(int index) {
  m_nLogOption = index;
  m_pSet->m_mapAttributes.SetAt(kLogOption, LogOptionText(index));
  m_pSet->m_nFlags |= CCatalogObject::AttributesChanged;
  SetModified();
}

BOOL SetJob::OnKillActive() {
  // The first refused field keeps the page active, with the focus in that field.
  for (JobField field : kFields)
    if (!CheckField(field)) return FALSE;
  return CPropertyPage::OnKillActive();
}

BOOL SetJob::OnApply() {
  BusyScope busy(m_nBusy, 0);
  // The field being edited may not have lost the focus yet, so its text is checked and stored
  // before the set is saved.
  for (JobField field : kFields)
    if (!CheckField(field)) return FALSE;
  return SaveSetChanges(m_connection, *m_pSet, *m_pScheduleEntry, *m_pJobName);
}

// Declares the present texts checked and valid without storing them, so a field that loses the
// focus while the sheet is being cancelled raises no message.
void SetJob::ForgetChecks() {
  m_valid.fill(true);
  for (size_t i = 0; i < kFieldCount; ++i) m_checked[i] = m_fields[i]->text();
}

BOOL SetJob::OnQueryCancel() {
  ForgetChecks();
  return CPropertyPage::OnQueryCancel();
}

void SetJob::OnCancel() {
  ForgetChecks();
  CPropertyPage::OnCancel();
}

bool SetJob::eventFilter(QObject* watched, QEvent* event) {
  // The check runs beside the normal handling: the event is not consumed and still reaches the
  // base class.
  if (event->type() == QEvent::FocusOut)
    for (JobField field : kFields)
      if (watched == m_fields[Index(field)]) CheckField(field);
  return CPropertyPage::eventFilter(watched, event);
}
