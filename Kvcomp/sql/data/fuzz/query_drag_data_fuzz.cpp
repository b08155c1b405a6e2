// Reads the query lists' drag data from any bytes, and offers the bytes as
// a drag and a drop to a list of this process: a drop is taken only when it
// names a live list and an entry it holds.
#include "KvlMultiStringListItem.h"
#include "KvlQueryDragData.h"
#include "KvlQueryListCtrl.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

QWidget* g_page = nullptr;
KvlQueryListCtrl* g_list = nullptr;

} // namespace

// The font library keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    g_page = new QWidget;
    g_list = new KvlQueryListCtrl(g_page);
    g_list->EnableItemMoving(TRUE);
    g_list->resize(200, 200);
    static std::vector<std::unique_ptr<KvlMultiStringListItem>> items;
    for (const char* name : {"a", "b", "c"}) {
        CStringArray texts;
        texts.Add(name);
        items.push_back(std::make_unique<KvlMultiStringListItem>(texts, static_cast<int>(items.size()), 0));
        g_list->InsertItem(items.back().get(), -1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    KvlQueryDragData::Read(bytes);
    QMimeData mime;
    mime.setData(KvlQueryDragData::Format(), bytes);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g_list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g_list->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g_list->viewport(), &drop);
    return 0;
}
