// DulVariablePromptDialog: layout of the variables' slots, their
// initialisation, and OK's checks.
#include "DulVariablePromptDialog.h"

#include "DulMessageBox.h"
#include "DulVariable.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <mfc/Arrays.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <set>

namespace {

// Text ids looked up through HostText. In the three failure texts, Fail replaces %1 with the
// variable's name.
const unsigned kSetDefaultCaption = 24015;
const unsigned kPromptCaption = 24016;
const unsigned kSetValueCaption = 24017;
const unsigned kBuildFailed = 24135;
const unsigned kInitializeFailed = 24136;
const unsigned kDefaultsFailed = 24137;
// The height of the variable area, in dialog units, as the templates give it.
const int kAreaHeight = 234;

// setType is tested first: (0, 0) gives the Set Default caption, (0, 1) the prompt and (1, 1) Set
// Value.
unsigned CaptionOf(int initializationType, int setType)
{
    if (setType == 0)
        return kSetDefaultCaption;
    return initializationType == 0 ? kPromptCaption : kSetValueCaption;
}

} // namespace

// Makes only the frame: the scroll area and the buttons. The variables' controls come later, from
// InitDialog. The array is kept by pointer and used again in the destructor, so it and its
// variables must outlive the dialog.
DulVariablePromptDialog::DulVariablePromptDialog(CObArray* variables, int initializationType, int setType,
                                                 unsigned, QWidget* parent)
    : QDialog(parent), m_variables(variables), m_initializationType(initializationType), m_setType(setType)
{
    setWindowTitle(ToQt(variable_texts::HostText(CaptionOf(initializationType, setType), "")));
    m_area = new QWidget;
    m_scroll = new QScrollArea(this);
    // The scroll area takes ownership of m_area. It is not set to resize its widget, so m_area
    // keeps the size BuildVariables gives it.
    m_scroll->setWidget(m_area);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DulVariablePromptDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DulVariablePromptDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addWidget(buttons);
    // The focus entering a hidden variable scrolls it into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application, so focus moving to the buttons or to another
        // window is ignored, as is null when no widget has the focus.
        if (now && m_area->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now);
    });
}

// This body runs before the base class destroys the child widgets, so the variables, which live
// on, drop their controls while those still exist. It also runs for variables whose controls were
// never built.
DulVariablePromptDialog::~DulVariablePromptDialog()
{
    for (int i = 0; i < Count(); ++i)
        VariableAt(i).RemovePromptControls();
}

int DulVariablePromptDialog::Count() const
{
    return static_cast<int>(m_variables->GetSize());
}

// The cast is unchecked: every element of the array has to be a DulVariable, and index has to be
// below Count().
DulVariable& DulVariablePromptDialog::VariableAt(int index) const
{
    return *static_cast<DulVariable*>(m_variables->GetAt(index));
}

// Builds the controls before anything is shown; if that fails, the result is Rejected and no event
// loop starts. Since InitDialog is called here, calling it beforehand as well would build every
// control twice.
int DulVariablePromptDialog::exec()
{
    return InitDialog() ? QDialog::exec() : QDialog::Rejected;
}

bool DulVariablePromptDialog::InitDialog()
{
    // Building comes first because initialising fills the controls it makes. If building fails,
    // initialising is skipped.
    if (!BuildVariables() || !InitializeVariables()) {
        reject();
        return false;
    }
    if (Count() > 0 && VariableAt(0).GetWindow(0))
        VariableAt(0).GetWindow(0)->setFocus();
    return true;
}

// Slots stacked from the top; the dialog is as wide as the widest variable
// and at most the template's height, scrolling beyond it.
// Each variable repeats the same labels ("&Enter Value:"): only the first
// label of an access key keeps it, so that no key serves two fields.
void DulVariablePromptDialog::KeepFirstAccessKeys(QWidget& area)
{
    // Keys are compared in lower case. With two labels "&Enter Value:", the first takes e and the
    // second becomes "Enter Value:", without an access key.
    std::set<QChar> taken;
    for (QLabel* label : area.findChildren<QLabel*>()) {
        QString text = label->text();
        qsizetype at = text.indexOf('&');
        // A doubled ampersand is a literal one, so the search goes on behind it: in "A&&B &C" it
        // passes index 1 and stops at 5, which makes C the key.
        while (at >= 0 && at + 1 < text.size() && text[at + 1] == '&')
            at = text.indexOf('&', at + 2);
        if (at < 0 || at + 1 >= text.size())
            continue;
        if (!taken.insert(text[at + 1].toLower()).second) {
            text.remove(at, 1);
            label->setText(text);
        }
    }
}

bool DulVariablePromptDialog::BuildVariables()
{
    // Two passes are needed: every slot gets the same width, so the widest variable must be known
    // before the first one is built.
    const DulTextMetric tm = DulTextMetric::Of(*this);
    int width = 0;
    for (int i = 0; i < Count(); ++i)
        width = std::max(width, VariableAt(i).GetHorizontalControlWidth(*this, tm));
    const QRect area(0, 0, width, tm.Y(kAreaHeight));
    // The top of the next slot. With heights 60 and 80 the slots start at 0 and 60, and used ends
    // at 140.
    int used = 0;
    for (int i = 0; i < Count(); ++i) {
        DulVariable& variable = VariableAt(i);
        const int height = variable.GetVerticalControlHeight(*this, tm, area);
        if (variable.BuildPromptControls(m_area, 100 * (i + 1), QRect(0, used, width, height), tm) != 1) {
            Fail(variable, kBuildFailed);
            return false;
        }
        used += height;
    }
    // Has to wait until all variables are built, as keys are compared across the whole area.
    KeepFirstAccessKeys(*m_area);
    // The area gets the full stacked height while the scroll area asks for no more than the
    // template's, and the difference is scrolled. Room for the vertical bar is added to the width
    // because the horizontal bar is switched off.
    m_area->resize(width, used);
    m_scroll->setMinimumWidth(width + m_scroll->verticalScrollBar()->sizeHint().width());
    m_scroll->setMinimumHeight(std::min(used, area.height()));
    return true;
}

// Fills each variable's controls and then sets its defaults, stopping at the first failure.
// Failures leave through the flag, not a return, so that the override cursor is restored on every
// path.
bool DulVariablePromptDialog::InitializeVariables()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool initialized = true;
    for (int i = 0; i < Count() && initialized; ++i) {
        DulVariable& variable = VariableAt(i);
        const int status = variable.InitializePromptControls(this);
        if (status == 31 || status == 32) {
            initialized = false; // the variable has told the user already
        } else if (status != DulVariableError::VariableOk) {
            // A list whose source cannot be used may be pointed elsewhere
            // and is then initialised again.
            if (variable.ChangeLink(variable.VariableError(), this)) {
                // Undoes the loop's increment, so the same variable is initialised again. This
                // repeats for as long as ChangeLink reports a change.
                --i;
                continue;
            }
            Fail(variable, kInitializeFailed);
            initialized = false;
        } else if (variable.InitializePromptDefaults(m_initializationType) != DulVariableError::VariableOk) {
            Fail(variable, kDefaultsFailed);
            initialized = false;
        }
    }
    QApplication::restoreOverrideCursor();
    return initialized;
}

// Shows up to two messages: first the variable's own, if it has one, then the general one with its
// name filled in.
void DulVariablePromptDialog::Fail(DulVariable& variable, unsigned textId)
{
    CString own;
    variable.VariableError().Message(own);
    if (!own.IsEmpty())
        DulMessageBox(own, 0);
    CString name;
    variable.Name(name, DulVariable::NoPrefix);
    CString text = variable_texts::HostText(textId, "%1");
    text.Replace("%1", name);
    DulMessageBox(text, 0);
}

CString DulVariablePromptDialog::ErrorMessage(int status)
{
    return variable_texts::HostText(DulVariableError::MessageIdOf(status), "");
}

// Set Default and Set Value may leave an answer empty.
bool DulVariablePromptDialog::LetsEmptyAnswersThrough(int status) const
{
    const bool empty = status == DulVariableError::ValueRequired || status == DulVariableError::BlankAnswer;
    // This holds for Set Default (0, 0) and Set Value (1, 1). For the run-time prompt (0, 1) both
    // sides are false, so a missing answer there is still an error.
    return empty && (m_setType == 0 || (m_initializationType != 0 && m_setType == 1));
}

// Expects the error to carry the control id set by the failed check. An id that matches none of
// the variable's controls leaves the focus where it is.
void DulVariablePromptDialog::FocusErrantControl(DulVariable& variable)
{
    const int id = variable.VariableError().GetErrantControlId();
    const DulVariableControl* control = variable.GetDulVariableControlWithId(id);
    if (QWidget* window = control ? control->VariableControlWindow() : nullptr) {
        // Scrolling is done explicitly because a control that already has the focus causes no
        // focusChanged signal when it is focused again.
        m_scroll->ensureWidgetVisible(window);
        window->setFocus();
    }
}

// Checks all variables before storing any, so an error in the third one leaves the first two as
// they were. The early return keeps the dialog open with the answers still in place.
void DulVariablePromptDialog::accept()
{
    for (int i = 0; i < Count(); ++i) {
        DulVariable& variable = VariableAt(i);
        const int status = variable.ValidatePromptAnswers();
        if (status == DulVariableError::VariableOk || LetsEmptyAnswersThrough(status))
            continue;
        DulMessageBox(ErrorMessage(status), 0);
        FocusErrantControl(variable);
        return;
    }
    for (int i = 0; i < Count(); ++i)
        VariableAt(i).SetVariableToPromptAnswers(m_setType);
    QDialog::accept();
}
