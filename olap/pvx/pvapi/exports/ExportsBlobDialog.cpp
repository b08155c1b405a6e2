// The export that shows the BLOB manager dialog over an instance and hands
// back the chosen name, group and (in load mode) the loaded data.
#include "BlobDialog.h"
#include "FieldText.h"
#include "Library.h"
#include "Messages.h"

#include <QApplication>

using namespace pvapi;

namespace {

constexpr size_t kGroupSize = 21;
constexpr size_t kArgumentSize = 51;

// A null argument becomes an empty QString; other text is read with the given size as its limit.
QString Argument(const char* text, size_t size)
{
    return text != nullptr ? QString::fromStdString(ReadRecord(text, size)) : QString();
}

} // namespace

extern "C" {

PVAPI_EXPORT int32_t PVAPIBlobDlg(PVAPI_HANDLE handle, uint8_t type, char* name, char* group, const char* caption,
                                  const char* title, const char* itemWord, int32_t helpContext, uint8_t, uint8_t option2,
                                  uint8_t option3, uint8_t, uint8_t option5, int32_t, int32_t* length, void** data)
{
    // The handle is looked up directly, not through ExportCall, so busy is neither tested nor set,
    // and exports on this handle are not refused merely because the dialog is open.
    TC_PVAPIInstance* instance = Library().instances.Find(handle);
    if (instance == nullptr)
        return PVAPI_NO_INSTANCE;
    // A plain QCoreApplication is not enough to show widgets, so the call ends with 2, the same
    // result as closing the dialog without IDOK.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 2;
    BlobDialogArgs args;
    args.handle = handle;
    args.type = type;
    args.name = Argument(name, PVAPI_BLOB_NAME_SIZE);
    args.group = Argument(group, kGroupSize);
    args.caption = Argument(caption, kArgumentSize);
    args.title = Argument(title, kArgumentSize);
    args.itemWord = Argument(itemWord, kArgumentSize);
    args.helpContext = static_cast<unsigned>(helpContext);
    args.save = option3 == 1;
    args.load = option5 == 1;
    // Data comes in only when option2 or option3 is 1 and there is at least one byte. It is
    // copied, so the caller's memory stays the caller's.
    if ((option2 == 1 || args.save) && length != nullptr && data != nullptr && *data != nullptr && *length > 0)
        args.data.assign(static_cast<const char*>(*data), static_cast<size_t>(*length));
    TBLOBLoadScr dialog(args, QApplication::activeWindow());
    if (dialog.DoModal() != IDOK)
        return 2;
    // The choice is read back from args, the same object the dialog was given. After any answer
    // but IDOK the caller's buffers stay unchanged.
    if (name != nullptr)
        WriteToArea(name, PVAPI_BLOB_NAME_SIZE, args.name.toStdString());
    if (group != nullptr)
        WriteToArea(group, kGroupSize, args.group.toStdString());
    // Only load mode replaces *data and *length. The new block belongs to the instance and has a
    // non-null address even when no bytes were loaded.
    if (args.load && length != nullptr && data != nullptr) {
        *data = instance->Blocks().HandOut(args.data);
        *length = static_cast<int32_t>(args.data.size());
    }
    return PVAPI_OK;
}

} // extern "C"
