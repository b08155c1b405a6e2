// KvlImportQueryObjectDialog: its controls, opening on the last data source
// and collection, the selection rules and the wait cursor.
#include "KvlImportQueryObjectDialog.h"

#include "DulCatalogInfoComboBox.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlQueryObjectMessages.h"

#include <KvProfile.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

KvlImportQueryObjectDialog::KvlImportQueryObjectDialog(KvlDialogAttributes& attributes,
                                                       DulSelectStatement& statement, CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), m_attributes(attributes), m_statement(statement),
      m_dataSources(KvControl<QComboBox>(this, IDC_DATA_SOURCE)),
      m_collections(KvControl<DulCatalogInfoComboBox>(this, IDC_COLLECTION)),
      m_queryObjects(KvControl<DulOwnerDrawComboBox>(this, IDC_QUERY_OBJECT))
{
    // Both boxes must be editable before the connections below, since a combo box that is not
    // editable has no line edit to connect to.
    m_collections->setEditable(true);
    m_queryObjects->setEditable(true);
    auto* grid = new QGridLayout(this);
    const std::pair<int, QWidget*> rows[] = {{IDC_DATA_SOURCE_LABEL, m_dataSources},
                                             {IDC_COLLECTION_LABEL, m_collections},
                                             {IDC_QUERY_OBJECT_LABEL, m_queryObjects}};
    int row = 0;
    for (const auto& [id, box] : rows) {
        auto* label = KvControl<QLabel>(this, id);
        label->setBuddy(box); // the label's "&" marks the box's access key
        grid->addWidget(label, row, 0);
        // The row advances only after label and box have shared it; after the loop it is 3, the
        // row that takes the buttons.
        grid->addWidget(box, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}), row, 0, 1, 2);
    // currentIndexChanged also fires when code changes the index, so filling the list runs this
    // handler too; activated, used for the other two boxes, reports only the user's choices.
    connect(m_dataSources, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeDataSource(); });
    connect(m_collections, &QComboBox::activated, this, [this](int index) { OnSelchangeCollection(index); });
    connect(m_queryObjects, &QComboBox::activated, this, [this](int index) { OnSelchangeQueryObject(index); });
    // Typing changes the name; a text set by the dialog itself does not.
    connect(m_collections->lineEdit(), &QLineEdit::textEdited, this, [this] { OnChanged(); });
    connect(m_queryObjects->lineEdit(), &QLineEdit::textEdited, this, [this] { OnChanged(); });
}

int KvlImportQueryObjectDialog::FormatText(const CString& coded, CString& text)
{
    return KvlQueryObjectMessages::FormatText(coded, text);
}

// The order matters: the sources are listed first, SelectLastSource then picks one and sets the
// name members, the base class moves those members into the controls as in MFC, and only then can
// EnableOkButton judge the texts.
BOOL KvlImportQueryObjectDialog::OnInitDialog()
{
    DulDataSourceManager* manager = m_statement.GetDataSourceManager();
    // Without a manager the list stays empty, and with it the OK button disabled.
    for (int position = 0; manager && position < manager->NumberOfDataSources(); ++position) {
        DulDataSource* source = nullptr;
        // The item carries the bare source pointer, which SelectedSource casts back. The box does
        // not own it, so the sources must outlive the dialog.
        if (DulSucceeded(manager->DataSource(position, source)) && source && source->IsKestrovaOdbcDataSource())
            m_dataSources->addItem(KvToQString(source->DataSourceName()), QVariant::fromValue<void*>(source));
    }
    m_collections->SetTabStops(1, std::array<int, 1>{110}.data());
    m_collections->SetListBoxSize(400, 0);
    const int stops[] = {105, 185, 700};
    m_queryObjects->SetTabStops(3, stops);
    m_queryObjects->SetListBoxSize(400, 0);
    m_collections->SetMessageHandlers(this, kFillCollections);
    m_queryObjects->SetMessageHandlers(this, kFillQueryObjects);
    SelectLastSource();
    CDialog::OnInitDialog();
    EnableOkButton();
    return TRUE;
}

// The last data source imported from (the first when it is gone) and the
// collection last used with it.
void KvlImportQueryObjectDialog::SelectLastSource()
{
    // A name already in the member wins over the one in the profile.
    if (m_dataSourceName.IsEmpty())
        m_dataSourceName = KvToCString(KvProfile::GetString("Options", "LastSource"));
    // Takes the first entry that begins with the stored name, ignoring case.
    const int found = m_dataSourceName.IsEmpty()
                          ? -1
                          : m_dataSources->findText(KvToQString(m_dataSourceName), Qt::MatchStartsWith);
    m_dataSources->setCurrentIndex(found > 0 ? found : (m_dataSources->count() > 0 ? 0 : -1));
    // Read back from the box because the stored source may be gone; the collection is then looked
    // up under the source really selected.
    m_dataSourceName = KvToCString(m_dataSources->currentText());
    if (!m_dataSourceName.IsEmpty())
        m_collectionName = KvToCString(KvProfile::GetString(KvToQString(m_dataSourceName), "LastOwner"));
}

void KvlImportQueryObjectDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_DATA_SOURCE, m_dataSourceName);
    DDX_CBString(pDX, IDC_COLLECTION, m_collectionName);
    DDX_CBString(pDX, IDC_QUERY_OBJECT, m_queryObjectName);
}

// A source and an object name are required; the collection may stay empty.
BOOL KvlImportQueryObjectDialog::EnableOkButton()
{
    const BOOL enable = m_dataSources->currentIndex() >= 0 && !m_queryObjects->currentText().isEmpty();
    GetDlgItem(IDOK)->setEnabled(enable);
    return enable;
}

// Qt stacks override cursors, and each one set needs its own restore. The flag lets callers repeat
// a request: two calls with true and one with false still end on the normal cursor.
void KvlImportQueryObjectDialog::SetWaitCursor(bool on)
{
    if (on == m_waiting)
        return;
    m_waiting = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Owner and type describe an entry picked from the list; kept after the name or collection
// changed, they would be paired with a different object.
void KvlImportQueryObjectDialog::ForgetChosenObject()
{
    m_chosenOwner = DulString();
    m_chosenType = DulString();
}

DulDataSource* KvlImportQueryObjectDialog::SelectedSource() const
{
    return m_dataSources->currentIndex() < 0 ? nullptr
                                             : static_cast<DulDataSource*>(m_dataSources->currentData().value<void*>());
}

void KvlImportQueryObjectDialog::OnSelchangeDataSource()
{
    ForgetChosenObject();
}

void KvlImportQueryObjectDialog::OnSelchangeCollection(int index)
{
    if (index >= 0) {
        // The edit line gets the name alone. Setting it from code emits no textEdited, hence the
        // direct call of OnChanged below.
        m_collections->GetNameAt(index, m_collectionName);
        m_collections->setEditText(KvToQString(m_collectionName));
    }
    OnChanged();
}

void KvlImportQueryObjectDialog::OnChanged()
{
    ForgetChosenObject();
    EnableOkButton();
}

// An entry is name, type, remarks and owner, tabs between them.
void KvlImportQueryObjectDialog::OnSelchangeQueryObject(int index)
{
    if (index < 0) {
        m_queryObjects->setEditText(QString());
    } else {
        // "Q1", "QUERY", "Totals" and "OWNER1" joined by tabs give name Q1, type QUERY and owner
        // OWNER1. value() yields an empty string for a missing field, so a shorter entry leaves
        // the owner empty instead of reading past the list.
        const QStringList fields = m_queryObjects->itemText(index).split('\t');
        m_chosenOwner = DulString(KvToCString(fields.value(3)));
        m_chosenType = DulString(KvToCString(fields.value(1)));
        m_queryObjectName = KvToCString(fields.value(0));
        m_queryObjects->setEditText(fields.value(0));
    }
    // Needed here because setEditText does not trigger the textEdited connection.
    EnableOkButton();
}

// The boxes ask for their lists through these two messages just before dropping down, so the lists
// are filled on demand; the fill result travels back in the message. Everything else must reach
// CDialog, or the dialog would stop handling its ordinary events.
bool KvlImportQueryObjectDialog::event(QEvent* e)
{
    if (auto* message = KvWindowMessage::From(e)) {
        if (message->Message() == kFillCollections) {
            message->SetResult(FillCollections());
            return true;
        }
        if (message->Message() == kFillQueryObjects) {
            message->SetResult(FillQueryObjects());
            return true;
        }
    }
    return CDialog::event(e);
}
