// KvlJoinsDialog: one join condition built by pointing.
#include "KvlJoinsDialog.h"

#include "BuilderTexts.h"
#include "DulJoin.h"
#include "DulJoinList.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlJoinBuilder.h"
#include "KvlOwnerDrawListBox.h"
#include "KvlSubQuery.h"
#include "KvlTablesPage.h"
#include "DulCatalogInfoListCtrl.h"
#include "DulSelectComboBox.h"

#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>
#include <KvlShowCommonHelp.h>

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows one join condition as two column choices and an operator, and stores it through the join
// builder, which owns the controls and does the checking. OnInitDialog fills the controls, from
// the stored condition when there is one, and connects them last. From then on each choice runs
// OnSelchangeJoinItem, which lets OK follow the builder's EnableOK. The dialog ends with IDOK
// either when AddJoin succeeds or when the Expression dialog, started with the same condition as
// text, is accepted.
const unsigned kAddCaption = 18089;

} // namespace

KvlJoinsDialog::KvlJoinsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, int joinIndex,
                               CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), m_attributes(&attributes), m_statement(&statement), m_joinIndex(joinIndex),
      m_builder(new KvlJoinBuilder(attributes, statement, this, KvWnd(this)))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_builder->Layout());
    auto* expression = KvControl<QPushButton>(this, IDC_EXPRESSION);
    expression->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(expression);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    resize(640, 380);
}

KvlJoinsDialog::~KvlJoinsDialog()
{
    // The builder is a plain object and no Qt child, so nothing else deletes it. It goes here,
    // while the base dialog still exists.
    delete m_builder;
}

BOOL KvlJoinsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_builder->InitDialog();
    DulDataSource* source = nullptr;
    // The data source must reach the builder before SetupColumn and SelectOperator run, as those
    // select among entries that it fills.
    GetSelectDataSource(m_statement, source);
    m_builder->SetDataSource(source);
    if (m_joinIndex < 0) {
        setWindowTitle(LoadString(kAddCaption));
    } else if (const DulJoinList* joins = m_statement->SubQueryAt(0).JoinListAt(m_builder->JoinList())) {
        DulJoin join;
        joins->GetJoinAt(m_joinIndex, join);
        CString left, op, right;
        join.GetElements(left, op, right);
        m_builder->SetupColumn(DulString(left), m_builder->FromColumns(), m_builder->FromTables());
        m_builder->SetupColumn(DulString(right), m_builder->ToColumns(), m_builder->ToTables());
        m_builder->SelectOperator(op);
    }
    // The signals are connected after the stored condition is shown, so that filling the controls
    // runs no handler. The single call at the end then sets the first state of OK.
    connect(&m_builder->FromTables(), &QComboBox::activated, this, [this] {
        m_builder->SelchangeJoinFrom();
        OnSelchangeJoinItem();
    });
    connect(&m_builder->ToTables(), &QComboBox::activated, this, [this] {
        m_builder->SelchangeJoinTo();
        OnSelchangeJoinItem();
    });
    for (DulCatalogInfoListCtrl* list : {&m_builder->FromColumns(), &m_builder->ToColumns()})
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelchangeJoinItem(); });
    connect(&m_builder->Operators(), &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeJoinItem(); });
    OnSelchangeJoinItem();
    return TRUE;
}

void KvlJoinsDialog::OnSelchangeJoinItem()
{
    if (auto* ok = GetDlgItem<QPushButton>(IDOK))
        ok->setEnabled(m_builder->EnableOK());
}

void KvlJoinsDialog::OnOK()
{
    // When AddJoin fails it has already shown the error. The dialog stays open with the choices
    // intact for another try.
    if (m_builder->AddJoin(m_builder->JoinList(), m_joinIndex))
        EndDialog(IDOK);
}

void KvlJoinsDialog::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

BOOL KvlJoinsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if ((wParam & 0xFFFF) == IDC_EXPRESSION) {
        OnExpression();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The condition as text in the Expression dialog, which the Tables page's
// check stores; its OK ends this dialog too.
void KvlJoinsDialog::OnExpression()
{
    // The settings for the Expression dialog go into a copy, so the attributes shared with the
    // caller keep their own values.
    KvlDialogAttributes attributes = *m_attributes;
    attributes.UsesOperators(1)
        .InitialTable(static_cast<unsigned>(m_builder->JoinList()))
        .ExpressionTitle(builder_texts::kJoinExpressionTitle)
        .ApplyCallbackFunction(&KvlTablesPage::ValidateJoin);
    CString left, right, op;
    m_builder->GetJoinText(left, right, op);
    CString text = left + " " + op + " " + right;
    // A window of its own beside this one (over the same owner), so the two
    // dialogs' access keys do not meet.
    KvlExpressionDialog dialog(attributes, *m_statement, text, KvWnd(parentWidget()));
    // On IDOK the condition is already stored, so AddJoin must not run as well. Cancel returns
    // here with the choices unchanged.
    if (dialog.DoModal() == IDOK)
        EndDialog(IDOK);
}

void KvlJoinsDialog::done(int result)
{
    // The flag has the widths stored once even if done runs again, and before the base class
    // closes the dialog.
    if (!m_destroyed) {
        m_destroyed = true;
        m_builder->StoreWidths();
    }
    CDialog::done(result);
}
