// KvlSelectQueryObject: one line per matching query object, the first chosen.
#include "KvlSelectQueryObject.h"

#include "DulListBoxes.h"
#include "DulResultSet.h"
#include "DulTabStopDelegate.h"

#include <KvQtString.h>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Columns of the query-object information shown: library, text and SQL.
const int kShownColumns[] = {3, 4, 5};

CString Cell(DulResultSet& info, int column, long row)
{
    CString text;
    int isNull = 0;
    info.GetValueAt(column, row, text, isNull, nullptr, -1);
    return isNull ? CString() : text;
}

} // namespace

// The dialog keeps only a reference to info, so the result set must outlive it.
KvlSelectQueryObject::KvlSelectQueryObject(DulResultSet& info, QWidget* parent)
    : CDialog(IDD, parent), m_info(info), m_list(KvControl<QListWidget>(this, IDC_QUERY_OBJECTS))
{
    auto* layout = new QVBoxLayout(this);
    auto* explanation = KvControl<QLabel>(this, IDC_EXPLANATION);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addWidget(KvControl<QLabel>(this, IDC_QUERY_OBJECTS_LABEL));
    layout->addWidget(m_list);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
}

BOOL KvlSelectQueryObject::OnInitDialog()
{
    auto* delegate = new DulTabStopDelegate(m_list);
    // Stops 55 and 245 in dialog units, four to an average character.
    const int quarter = m_list->fontMetrics().averageCharWidth();
    // Multiplying before dividing keeps precision: with an average width of 7, the first stop is
    // 55 * 7 / 4 = 96 pixels, while dividing first would give 55.
    delegate->SetTabStops({55 * quarter / 4, 245 * quarter / 4});
    m_list->setItemDelegate(delegate);
    // Lines are added in row order with none left out, so the list index is also the row number.
    // GetSelectStatement relies on this when it uses m_chosenRow to read the SQL.
    for (long row = 0; m_info.RowExists(row, 0) == RowExists; ++row) {
        CString line;
        for (int column : kShownColumns)
            line += (column == kShownColumns[0] ? CString() : CString("\t")) + Cell(m_info, column, row);
        m_list->addItem(KvToQString(line));
        SetListBoxScrollWidth(line.GetLength(), *m_list);
    }
    // The base call comes last because it runs the data exchange that selects m_chosenRow, which
    // needs the lines to be there.
    return CDialog::OnInitDialog();
}

void KvlSelectQueryObject::DoDataExchange(CDataExchange* pDX)
{
    DDX_LBIndex(pDX, IDC_QUERY_OBJECTS, m_chosenRow);
}
