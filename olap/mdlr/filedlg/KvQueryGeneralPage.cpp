/*
 * Edits the descriptive metadata of a server file or folder, with m_fields as the store between
 * the XML and the controls. UpdateData runs DoDataExchange: TRUE copies the controls into m_fields
 * with length checks, FALSE copies m_fields back to the controls. The offered keywords and the
 * default language come from the sheet's root metadata, read on initialisation or activation while
 * m_bListsFilled is unset. Leaving the page takes over the controls and is refused without a
 * title.
 */
#include "KvQueryGeneralPage.h"

#include "KvMetadataFileSheet.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvQtString.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <ctime>

namespace {

const unsigned kTextTitleRequired = 348, kTextExpiryDate = 808;
const int kLanguageLimit = 25, kAbstractLimit = 4000, kAuthorLimit = 50, kTitleLimit = 255;
// Control ids that OnInitDialog disables for a folder: author, language, keywords and the never
// and on-date expiry. Title and abstract are not among them, so the abstract stays editable.
const int kFolderFixed[] = {1029, 727, 1030, 726, 720, 723, 722, 716, 1012, 1008, 1009, 724};

QLabel* PlainLabel(QWidget* parent, int id)
{
    auto* label = KvControl<QLabel>(parent, id);
    return label;
}

} // namespace

KvQueryGeneralPage::KvQueryGeneralPage()
    : CPropertyPage(IDD), m_title(KvControl<QLineEdit>(this, IDC_TITLE)),
      m_abstract(KvControl<QPlainTextEdit>(this, IDC_ABSTRACT)),
      m_keywordBox(KvControl<QComboBox>(this, IDC_KEYWORD_PICK)),
      m_unitBox(KvControl<QComboBox>(this, IDC_PERIOD_UNIT)), m_date(KvControl<QDateEdit>(this, IDC_DATE))
{
    SetTextSource(&mdlr::TextSource());
    BuildLayout();
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refilling the box in FillLists adds no keyword.
    connect(m_keywordBox, &QComboBox::activated, this, [this] { OnKeywordPicked(); });
}

void KvQueryGeneralPage::BuildLayout()
{
    auto* grid = new QGridLayout(this);
    const struct {
        int label, field;
    } rows[] = {{IDC_TITLE_LABEL, IDC_TITLE},       {IDC_AUTHOR_LABEL, IDC_AUTHOR},   {IDC_LANGUAGE_LABEL, IDC_LANGUAGE},
                {IDC_KEYWORDS_LABEL, IDC_KEYWORDS}, {IDC_PICK_LABEL, IDC_KEYWORD_PICK}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(PlainLabel(this, r.label), row, 0);
        // The title edit and the keyword box already exist from the constructor's initialisers and
        // are found here by id; the remaining rows get a new line edit.
        QWidget* field = GetDlgItem(r.field);
        grid->addWidget(field != nullptr ? field : KvControl<QLineEdit>(this, r.field), row++, 1, 1, 3);
    }
    grid->addWidget(PlainLabel(this, IDC_ABSTRACT_LABEL), row, 0, Qt::AlignTop);
    grid->addWidget(m_abstract, row++, 1, 1, 3);
    grid->addWidget(PlainLabel(this, IDC_EXPIRES_LABEL), row, 0);
    grid->addWidget(KvControl<QRadioButton>(this, IDC_NEVER), row++, 1, 1, 3);
    grid->addWidget(KvControl<QRadioButton>(this, IDC_ON_DATE), row, 1);
    grid->addWidget(m_date, row++, 2, 1, 2);
    grid->addWidget(KvControl<QRadioButton>(this, IDC_AFTER), row, 1);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_PERIOD_COUNT), row, 2);
    grid->addWidget(m_unitBox, row++, 3);
    grid->addWidget(PlainLabel(this, IDC_PERIOD_LABEL), row, 1);
    auto* expiryTime = KvControl<QLineEdit>(this, IDC_EXPIRY_TIME);
    expiryTime->hide();
    grid->setColumnStretch(3, 1);
    m_date->setCalendarPopup(true);
    m_date->setAccessibleName(KvToQString(mdlr::Text(kTextExpiryDate)));
    m_abstract->setTabChangesFocus(true);
    auto* group = new QButtonGroup(this);
    for (int id : {int(IDC_NEVER), int(IDC_ON_DATE), int(IDC_AFTER)})
        group->addButton(GetDlgItem<QRadioButton>(id));
    // Kept hidden unless the file is a schedule's output.
    for (int id : {int(IDC_AFTER), int(IDC_PERIOD_LABEL), int(IDC_PERIOD_COUNT), int(IDC_PERIOD_UNIT)})
        GetDlgItem(id)->hide();
}

// Null when the page sits in no sheet or in one of another class, so callers test the result
// before using it.
KvMetadataFileSheet* KvQueryGeneralPage::MetadataSheet() const
{
    return dynamic_cast<KvMetadataFileSheet*>(Sheet());
}

void KvQueryGeneralPage::SetTitle(const CString& title)
{
    // Before the controls are initialised only the field is set; a later exchange toward the
    // controls shows it.
    m_fields.title = title;
    if (IsInitialized())
        m_title->setText(KvToQString(title));
}

BOOL KvQueryGeneralPage::OnInitDialog()
{
    KvMetadataFileSheet* sheet = MetadataSheet();
    if (sheet != nullptr && sheet->IsScheduledOutput())
        for (int id : {int(IDC_AFTER), int(IDC_PERIOD_LABEL), int(IDC_PERIOD_COUNT), int(IDC_PERIOD_UNIT)})
            GetDlgItem(id)->show();
    if (sheet != nullptr && sheet->IsFolder())
        for (int id : kFolderFixed)
            if (QWidget* control = GetDlgItem(id))
                control->setEnabled(false);
    // The title can be edited only while saving; without a metadata sheet it is disabled as well.
    m_title->setEnabled(sheet != nullptr && sheet->IsSaveSheet());
    // Each unit's text id is stored as the item's data, and DoDataExchange finds and reads the
    // unit by that data. The items must therefore exist before an exchange selects one.
    for (unsigned unit : {filedlg::kUnitDays, filedlg::kUnitYears, filedlg::kUnitMonths})
        m_unitBox->addItem(KvToQString(mdlr::Text(unit)), unit);
    if (!m_bListsFilled && sheet != nullptr)
        FillLists(sheet->RootMetadata());
    return CPropertyPage::OnInitDialog();
}

void KvQueryGeneralPage::FillLists(KvlMetaDataXml& root)
{
    std::vector<CString> keywords;
    m_fields.FillLists(root, keywords);
    m_keywordBox->clear();
    for (const CString& keyword : keywords)
        m_keywordBox->addItem(KvToQString(keyword));
    // Adding the first item to an empty combo box makes it current, so the selection is cleared to
    // show that nothing has been picked.
    m_keywordBox->setCurrentIndex(-1);
    m_bListsFilled = TRUE;
}

BOOL KvQueryGeneralPage::OnSetActive()
{
    KvMetadataFileSheet* sheet = MetadataSheet();
    if (!m_bListsFilled && sheet != nullptr)
        FillLists(sheet->RootMetadata());
    // A file being saved without an author gets the user name of the sheet's server. An author
    // already loaded or typed is kept, and with no server found the field stays empty.
    if (sheet != nullptr && sheet->IsSaveSheet() && !sheet->IsFolder() && m_fields.author.IsEmpty()) {
        if (KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(sheet->GetServer()))
            m_fields.author = server->UserName();
    }
    return CPropertyPage::OnSetActive();
}

BOOL KvQueryGeneralPage::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // The test follows UpdateData because the field holds the typed title only after the exchange.
    if (m_fields.title.IsEmpty()) {
        mdlr::MessageBox(mdlr::Text(kTextTitleRequired), MB_OK | MB_ICONEXCLAMATION);
        m_title->setFocus();
        return FALSE;
    }
    return TRUE;
}

void KvQueryGeneralPage::OnKeywordPicked()
{
    // Text typed since the last exchange is taken over first; otherwise the exchange back to the
    // controls would overwrite it. With "a;" in the field, picking b gives "a;b;".
    UpdateData(TRUE);
    if (m_keywordBox->currentIndex() >= 0)
        m_fields.keywords += KvToCString(m_keywordBox->currentText()) + ";";
    UpdateData(FALSE);
}

void KvQueryGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_LANGUAGE, m_fields.language);
    DDV_MaxChars(pDX, m_fields.language, kLanguageLimit);
    // The abstract is exchanged by hand, so its control is named here for the length check below
    // to refer to. The field holds CR LF line ends while the edit works with LF, so each line
    // break counts as two characters toward the limit: "a", a break and "b" count as 4.
    pDX->PrepareCtrl(IDC_ABSTRACT);
    if (pDX->m_bSaveAndValidate)
        m_fields.abstract = KvToCString(m_abstract->toPlainText().replace("\n", "\r\n"));
    else
        m_abstract->setPlainText(KvToQString(m_fields.abstract).replace("\r\n", "\n"));
    DDV_MaxChars(pDX, m_fields.abstract, kAbstractLimit);
    DDX_Text(pDX, IDC_AUTHOR, m_fields.author);
    DDV_MaxChars(pDX, m_fields.author, kAuthorLimit);
    DDX_Text(pDX, IDC_KEYWORDS, m_fields.keywords);
    DDX_Text(pDX, IDC_TITLE, m_fields.title);
    DDV_MaxChars(pDX, m_fields.title, kTitleLimit);
    // Stores the index of the checked button counted from IDC_NEVER: 0 never, 1 on a date, 2 after
    // a period. The expiry constants have to follow the same order.
    DDX_Radio(pDX, IDC_NEVER, m_fields.expiryKind);
    DDX_Text(pDX, IDC_PERIOD_COUNT, m_fields.periodCount);
    // A unit that matches no item leaves the box without a selection, and saving from there gives
    // a unit of 0.
    if (pDX->m_bSaveAndValidate)
        m_fields.periodUnit = m_unitBox->currentData().toUInt();
    else
        m_unitBox->setCurrentIndex(m_unitBox->findData(m_fields.periodUnit));
    ExchangeExpiryDate(pDX->m_bSaveAndValidate != FALSE);
}

// No stored date shows the date a year from today.
void KvQueryGeneralPage::ExchangeExpiryDate(bool save)
{
    if (save) {
        const QDate date = m_date->date();
        // LocalMidnight returns 0 for a date outside its range, and 0 is what the other direction
        // treats as no stored date.
        m_fields.expiryTime = filedlg::LocalMidnight(date.year(), date.month(), date.day());
        return;
    }
    QDate shown;
    if (m_fields.expiryTime == 0) {
        const QDate today = QDate::currentDate();
        // Counting days from the first of the month keeps the date valid when next year lacks the
        // day: from 29 February 2024, 1 February 2025 plus 28 days is 1 March 2025.
        shown = QDate(today.year() + 1, today.month(), 1).addDays(today.day() - 1);
    } else {
        const time_t at = static_cast<time_t>(m_fields.expiryTime);
        tm local{};
        localtime_r(&at, &local);
        shown = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    m_date->setDate(shown);
}
