/*
 * Shows the rows of a result set as a two-column list under a text that names the view. The
 * constructor builds the controls and keeps the caller's result set pointer without copying or
 * freeing it, so the set must live at least until OnInitDialog has run. OnInitDialog formats the
 * texts, places the window and copies each row into a tree item; a null set leaves the list empty.
 */
#include "CViewDependencyDlg.h"

#include "MdlrTexts.h"

#include <DulResultSet.h>
#include <KvQtString.h>
#include <KvResourceModule.h>

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const unsigned kTextDependents = 2160;
const unsigned kTextDependentsAlternate = 2161;
const unsigned kTextCaption = 2163;
const unsigned kTextNameHeading = 13;
const unsigned kTextCollectionHeading = 12;
const unsigned kViewBitmap = 260;
const int kOffset = 20;

QString Cell(DulResultSet& set, long row, int column)
{
    CString text;
    int isNull = 0;
    // A set with fewer columns gives an empty cell instead of a read beyond its last column.
    if (column < set.NumberOfColumns())
        set.GetValueAt(column, row, text, isNull, nullptr, 0);
    text.TrimRight();
    return isNull ? QString() : KvToQString(text);
}

} // namespace

CViewDependencyDlg::CViewDependencyDlg(const CString& view, BOOL alternateText, DulResultSet* dependents,
                                       QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<QTreeWidget>(this, IDC_DEPENDENTS)),
      m_text(KvControl<QLabel>(this, IDC_TEXT)), m_dependents(dependents), m_strView(view),
      m_bAlternateText(alternateText)
{
    SetTextSource(&mdlr::TextSource());
    m_text->setWordWrap(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_list);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    resize(420, 300);
}

BOOL CViewDependencyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(KvToQString(mdlr::FormatText(kTextCaption, m_strView)));
    PlaceOverParent();
    m_strText = mdlr::FormatText(m_bAlternateText ? kTextDependentsAlternate : kTextDependents, m_strView);
    m_text->setText(KvToQString(m_strText));
    AddColumns();
    // Repainting stays off while rows are added, so a long list is drawn once.
    m_list->setUpdatesEnabled(false);
    AddRows();
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
    m_list->setUpdatesEnabled(true);
    return TRUE;
}

// Over another dependency dialog: 20 pixels right and down, on top.
void CViewDependencyDlg::PlaceOverParent()
{
    // The cast gives null for no parent and for any other kind of widget; the dialog then stays
    // where it is.
    auto* parent = dynamic_cast<CViewDependencyDlg*>(parentWidget());
    if (parent == nullptr)
        return;
    move(parent->pos() + QPoint(kOffset, kOffset));
    // Qt hides a visible window when its flags change, so this belongs before the dialog is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void CViewDependencyDlg::AddColumns()
{
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({KvToQString(mdlr::Text(kTextNameHeading)), KvToQString(mdlr::Text(kTextCollectionHeading))});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->setColumnWidth(m_nameColumn, m_nameWidth);
    // Takes what the name column leaves, less 4 pixels: a viewport of 400 gives 400 - 185 - 4 =
    // 211, one of 150 gives 0 rather than -39.
    m_list->setColumnWidth(m_collectionColumn, std::max(0, m_list->viewport()->width() - m_nameWidth - 4));
}

void CViewDependencyDlg::AddRows()
{
    if (m_dependents == nullptr)
        return;
    const QIcon icon(QPixmap::fromImage(KvResources::LoadBitmap(mdlr::TextModule(), kViewBitmap)));
    m_dependents->RowExists(DulResultSet::kLastRow, 0);
    m_dependents->LockResultSet();
    for (long row = 0; row < m_dependents->TotalNumberOfRows(); ++row) {
        auto* item = new QTreeWidgetItem(m_list, {Cell(*m_dependents, row, 0), Cell(*m_dependents, row, 1)});
        item->setIcon(m_nameColumn, icon);
    }
    m_dependents->UnlockResultSet();
}
