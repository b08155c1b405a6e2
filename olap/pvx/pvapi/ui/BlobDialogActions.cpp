// The BLOB dialog's actions over the server: the list of names, loading,
// saving, and deleting one or all, each failure shown and the dialog kept.
#include "BlobDialog.h"

#include "LzStream.h"
#include "Messages.h"
#include "PvapiTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

namespace pvapi {

namespace {

void Notice(const QString& text)
{
    ShowMessageKind(text, PVAPI_MSG_INFORMATION, BTN_OK);
}

void Failure(unsigned id)
{
    ShowMessageKind(PvapiString(id), PVAPI_MSG_WARNING, BTN_OK);
}

// Any answer but Yes counts as No.
bool Asked(const QString& question, int kind)
{
    return ShowMessageKind(question, kind, BTN_YES | BTN_NO) == MR_YES;
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The dialog waits, disabled under the hourglass, while the server works.
class Waiting {
public:
    // Tied to a scope, so each return of Load and Save enables the dialog again and takes back the
    // one cursor set here. Messages shown before that return appear while the dialog is still
    // disabled.
    explicit Waiting(QWidget* dialog) : m_dialog(dialog)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dialog->setEnabled(false);
    }
    ~Waiting()
    {
        m_dialog->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }

private:
    QWidget* m_dialog;
};

} // namespace

// Custom forms are kept by group, and the library keeps no names for them.
void TBLOBLoadScr::FillList()
{
    m_list->clear();
    // Row numbers mean nothing once the list is emptied, and a stale one would make the next click
    // on that row count as a second click.
    m_lastClicked = -1;
    if (m_args.type == 1)
        return;
    int16_t count = 0;
    char* names = nullptr;
    if (PVAPIGetBlobNames(m_args.handle, static_cast<int16_t>(m_args.type), &count, &names) != PVAPI_OK) {
        Failure(IDS_BLOB_FAILED_NAMES);
        return;
    }
    for (int i = 0; i < count; ++i)
        m_list->addItem(QString::fromUtf8(names + i * PVAPI_BLOB_NAME_SIZE));
    // The list holds its own copies by now, so the block can go back to the library that handed it
    // out.
    if (names != nullptr && PVAPIFree(m_args.handle, names) != PVAPI_OK)
        Failure(IDS_BLOB_FREE_FAILED);
}

QListWidgetItem* TBLOBLoadScr::Selected() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void TBLOBLoadScr::OnContextMenu(const QPoint& at)
{
    QListWidgetItem* item = m_list->itemAt(at);
    // A click beside the rows opens no menu, so both deletions need a row under the mouse.
    if (item == nullptr)
        return;
    m_list->setCurrentItem(item);
    // Called by hand so that the name box follows the row as it does on a click, with the same
    // toggling on a repeated one.
    OnClicked(item);
    QMenu menu(this);
    const QAction* remove = menu.addAction(PvapiString(IDS_BLOB_REMOVE));
    const QAction* removeAll = menu.addAction(PvapiString(IDS_BLOB_REMOVE_ALL));
    // The position is relative to the list's viewport, so it is mapped from there. A dismissed
    // menu gives null, which matches neither action.
    const QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(at));
    if (chosen == remove)
        Remove();
    else if (chosen == removeAll)
        RemoveAll();
}

void TBLOBLoadScr::OnOK()
{
    // Stays true when the dialog neither loads nor saves; then the trimmed name is simply handed
    // back.
    bool done = true;
    if (m_args.load)
        done = Load();
    else if (m_args.save)
        done = Save();
    else
        m_args.name = CleanBlobName(m_name->text());
    // A failed or declined action has shown its message or question already, and the dialog stays
    // open for another try.
    if (!done)
        return;
    m_args.group = m_group->currentText();
    EndDialog(IDOK);
}

// A stored object that does not unpack is named, and nothing is handed back.
bool TBLOBLoadScr::Load()
{
    const QListWidgetItem* item = Selected();
    if (item == nullptr) {
        Notice(Text(IDS_BLOB_CHOOSE_LOAD));
        return false;
    }
    // Placed after the check, so the dialog is not disabled when there is nothing to load.
    Waiting wait(this);
    int32_t length = 0;
    void* data = nullptr;
    const std::string name = Utf8(item->text());
    if (PVAPIGetBlob(m_args.handle, static_cast<int16_t>(m_args.type), name.c_str(), &length, &data) != PVAPI_OK ||
        data == nullptr) {
        Failure(IDS_BLOB_FAILED_GET);
        Notice(Text(IDS_BLOB_NOT_FOUND));
        return false;
    }
    // Copied by length, not up to a NUL, since packed bytes may hold zeros, and copied before the
    // library's block is freed.
    const std::string packed(static_cast<const char*>(data), static_cast<size_t>(length));
    // A failure to free is shown but does not stop the loading, as the copy is already made.
    if (PVAPIFree(m_args.handle, data) != PVAPI_OK)
        ShowMessageKind(PvapiString(IDS_BLOB_ERROR_FREEING), PVAPI_MSG_ERROR, BTN_OK);
    std::string unpacked;
    MemorySource source(packed);
    MemoryTarget target(unpacked);
    const LzResult result = UnpackStream(source, target, true);
    // NoMagic passes as well as Unpacked. Any other result returns before the caller's data and
    // name are touched.
    if (result != LzResult::Unpacked && result != LzResult::NoMagic) {
        Notice(Text(IDS_BLOB_UNREADABLE));
        return false;
    }
    m_args.data = std::move(unpacked);
    m_args.name = item->text();
    return true;
}

// Any listed name typed again asks before it is stored over.
bool TBLOBLoadScr::Replaces(const QString& name)
{
    // Compares the whole name. Objects of type 1 are never listed, so for them no question comes.
    if (m_list->findItems(name, Qt::MatchExactly).isEmpty())
        return true;
    return Asked(Text(IDS_BLOB_REPLACE), PVAPI_MSG_CONFIRMATION);
}

bool TBLOBLoadScr::Save()
{
    const QString name = CleanBlobName(m_name->text());
    if (name.isEmpty()) {
        Notice(PvapiString(IDS_BLOB_TYPE_NAME));
        return false;
    }
    // The group and the description are checked too, although only the name goes to the server.
    if (HasRefusedBlobCharacter(name) || HasRefusedBlobCharacter(m_group->currentText()) ||
        HasRefusedBlobCharacter(m_description->text())) {
        Notice(PvapiString(IDS_BLOB_BAD_NAME));
        return false;
    }
    if (!Replaces(name))
        return false;
    // Begins only after the question about replacing, so the dialog is not disabled while the user
    // decides.
    Waiting wait(this);
    std::string packed;
    MemorySource source(m_args.data);
    MemoryTarget target(packed);
    // Held in a variable because the call below gets a pointer into it.
    const std::string sent = Utf8(name);
    // If packing fails the server is not called, and both failures show the same message.
    if (!PackStream(source, target, true) ||
        PVAPISaveBlob(m_args.handle, static_cast<int16_t>(m_args.type), sent.c_str(),
                      static_cast<int32_t>(packed.size()), packed.data()) != PVAPI_OK) {
        Failure(IDS_BLOB_FAILED_SAVE);
        return false;
    }
    // Set only after the server took the object, so a failed save leaves the caller's proposed
    // name as it was.
    m_args.name = name;
    FillList();
    return true;
}

void TBLOBLoadScr::Remove()
{
    const QListWidgetItem* item = Selected();
    if (item == nullptr) {
        Notice(Text(IDS_BLOB_CHOOSE_DELETE));
        return;
    }
    if (m_args.type == 1 && m_group->currentText().isEmpty()) {
        Notice(PvapiString(IDS_BLOB_BAD_GROUP).replace("%1", m_group->currentText()));
        return;
    }
    // Text has filled %1 before the name goes in, so a name that itself contains "%1" is shown
    // unchanged.
    const QString question = Text(IDS_BLOB_DELETE_ONE).replace("%2", item->text());
    if (!Asked(question, PVAPI_MSG_INFORMATION))
        return;
    const std::string name = Utf8(item->text());
    if (PVAPIDeleteBlob(m_args.handle, static_cast<int16_t>(m_args.type), name.c_str()) != PVAPI_OK)
        Failure(IDS_BLOB_FAILED_DELETE);
    // Runs after a failure too, so the list shows what the server still holds.
    FillList();
}

void TBLOBLoadScr::RemoveAll()
{
    if (!Asked(Text(IDS_BLOB_DELETE_ALL), PVAPI_MSG_INFORMATION))
        return;
    // For type 1 nothing is sent to the server and the list is only refilled.
    if (m_args.type != 1 && PVAPIDeleteBLOBType(m_args.handle, static_cast<int16_t>(m_args.type)) != PVAPI_OK)
        Failure(IDS_BLOB_FAILED_DELETE_TYPE);
    FillList();
}

} // namespace pvapi
