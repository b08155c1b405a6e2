// The remote file dialog's keys: accelerator table 269 while a tree has the
// focus, and its help (the Help button, F1 in open mode).
#include "KvQueryFileDialog.h"

#include <KvWindowMessage.h>
#include <KvlSECTreeCtrl.h>
#include <KvlShowCommonHelp.h>

#include <QKeySequence>
#include <QShortcut>

namespace {

// Accelerator table 269: keys for the commands of the trees' items.
const struct {
    QKeyCombination keys;
    UINT command;
} kAccelerators[] = {
    {QKeyCombination(Qt::Key_Delete), KvQueryFileDialog::ID_DELETE},
    {QKeyCombination(Qt::Key_F5), KvQueryFileDialog::ID_REFRESH},
    {QKeyCombination(Qt::Key_Backspace), KvQueryFileDialog::ID_UP_ONE_LEVEL},
    {QKeyCombination(Qt::ALT, Qt::Key_Return), KvQueryFileDialog::ID_PROPERTIES},
};

} // namespace

// The keys act only while the tree has the focus: in the name field Delete
// and Backspace stay the field's.
void KvQueryFileDialog::AddAccelerators(KvlSECTreeCtrl* tree)
{
    for (const auto& accelerator : kAccelerators) {
        auto* shortcut = new QShortcut(QKeySequence(accelerator.keys), tree, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, tree, id = accelerator.command] {
            if (tree == m_pActiveTree)
                KvSendMessage(this, KV_WM_COMMAND, id);
        });
    }
}

// In save mode the sheet owns F1 and sends its Help here.
void KvQueryFileDialog::AddHelpKey()
{
    if (!m_bOpenFileDialog)
        return;
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(); });
}

void KvQueryFileDialog::ShowHelp()
{
    KvlShowCommonHelp(window(), m_nIDHelp);
}
