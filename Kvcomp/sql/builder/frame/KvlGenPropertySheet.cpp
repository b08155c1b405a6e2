// KvlGenPropertySheet and KvlGenPropertyPage.
#include "KvlGenPropertySheet.h"

#include "BuilderTexts.h"

#include <KvQtString.h>
#include <KvWnd.h>

#include <QBoxLayout>
#include <QPushButton>

namespace {

const unsigned kCloseText = 18995;
const unsigned kPrintText = 19000;

// The box layout below `layout` that holds the widget, and its index there.
QBoxLayout* BoxHolding(QLayout* layout, QWidget* widget, int& index)
{
    // Widget and spacer items have no layout of their own, so null arrives here often and simply
    // ends that branch of the search.
    if (layout == nullptr)
        return nullptr;
    // indexOf sees only direct items and gives -1 for the rest, so `index` means something only
    // when a box is returned.
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box != nullptr && (index = box->indexOf(widget)) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* inner = BoxHolding(layout->itemAt(i)->layout(), widget, index))
            return inner;
    return nullptr;
}

} // namespace

KvlGenPropertySheet::KvlGenPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, KvWidget(parent), selectPage)
{
}

KvlGenPropertySheet::KvlGenPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, KvWidget(parent), selectPage)
{
}

void KvlGenPropertySheet::HideApplyButton()
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

void KvlGenPropertySheet::CloseNoCancel()
{
    // Only a wish is noted here; the buttons themselves are changed in OnInitDialog, after the
    // base class has run.
    m_closeNoCancel = 1;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

void KvlGenPropertySheet::EnablePrintButton()
{
    m_printButton = 1;
}

void KvlGenPropertySheet::MoveButton(int controlId, int targetControlId)
{
    QWidget* control = GetDlgItem(controlId);
    QWidget* target = GetDlgItem(targetControlId);
    int from = -1;
    int to = -1;
    QBoxLayout* row = BoxHolding(layout(), control, from);
    // Nothing moves unless both buttons sit directly in the same box.
    if (control == nullptr || target == nullptr || row == nullptr || BoxHolding(layout(), target, to) != row)
        return;
    row->removeWidget(control);
    // The target's index is read after the removal, which shifts it when the control stood before
    // it. With OK, Cancel, Apply, moving OK (0) to Cancel (1) finds Cancel at 0, adds 1 and gives
    // Cancel, OK, Apply.
    row->insertWidget(row->indexOf(target) + (from < to ? 1 : 0), control);
    control->update();
}

BOOL KvlGenPropertySheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if (m_closeNoCancel) {
        GetDlgItem(IDCANCEL)->hide();
        // A hidden Cancel keeps its item in the layout, so it can still serve as the target.
        MoveButton(IDOK, IDCANCEL);
        SetDlgItemText(IDOK, KvToQString(builder_texts::Text(kCloseText)));
    }
    // The m_print test keeps a second run from adding another button.
    if (m_printButton && m_print == nullptr) {
        // One button step left of OK.
        int at = -1;
        if (QBoxLayout* row = BoxHolding(layout(), GetDlgItem(IDOK), at)) {
            m_print = KvControl<QPushButton>(this, IDC_PRINT);
            m_print->setAutoDefault(false);
            m_print->setText(KvToQString(builder_texts::Text(kPrintText)));
            // Inserting at OK's own index pushes OK one place right. This follows the Close step,
            // so `at` is OK's final place.
            row->insertWidget(at, m_print);
            QObject::connect(m_print, &QPushButton::clicked, this, [this] { OnCommand(IDC_PRINT, 0); });
        }
    }
    return TRUE;
}

KvlGenPropertyPage::KvlGenPropertyPage(UINT templateId, int helpId, UINT captionId)
    : CPropertyPage(templateId, captionId), m_helpId(helpId)
{
}

BOOL KvlGenPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_initialised = 1;
    // Until this runs HelpId() gives 0, whatever the constructor was given.
    if (m_helpId > 0)
        m_helpIdInForce = m_helpId;
    return TRUE;
}
