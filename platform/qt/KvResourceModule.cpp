/*
 * Turns a resource table, taken from a shared library or linked into the program, into hash maps
 * for lookup by id or name. Index files pointers into the table's own memory, and the find and
 * load methods read those maps. The KvResources functions ask several modules in turn, through two
 * file-level pointers, and stop at the first hit. KvCreateMenu builds a Qt menu from a menu
 * resource, with commands that go out as KV_WM_COMMAND messages. A module must stay alive while it
 * is registered here.
 */
#include "KvResourceModule.h"

#include "KvWindowMessage.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <dlfcn.h>

std::unique_ptr<KvResourceModule> KvResourceModule::Load(const QString& path, QString* error) {
  const QByteArray file = path.toLocal8Bit();
  // RTLD_NOW makes unresolved functions fail here instead of at first use. RTLD_LOCAL keeps the
  // library's symbols out of the global scope, so several modules can export the same entry name.
  void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error) *error = QString::fromLocal8Bit(dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<KvGetResourceTableFn>(dlsym(handle, KV_RESOURCE_TABLE_ENTRY));
  const KvResourceTable* table = entry ? entry() : nullptr;
  // The abi number is checked before parts is read, because the layout of the rest depends on it.
  // A missing entry point, a null table and a different abi end in the same error.
  if (table == nullptr || table->abi != KV_RESOURCE_TABLE_ABI) {
    if (error) *error = QStringLiteral("%1: no resource table").arg(path);
    dlclose(handle);
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. The handle is stored before Index
  // runs, so that the destructor closes the library from then on.
  std::unique_ptr<KvResourceModule> module(new KvResourceModule());
  module->m_path = path;
  module->m_handle = handle;
  module->Index(table);
  return module;
}

KvResourceModule::KvResourceModule(const KvResourceTable* table, const QString& name) : m_path(name) {
  if (table != nullptr && table->abi == KV_RESOURCE_TABLE_ABI) Index(table);
}

// Closing the library can unmap the table, so pointers from FindMenu must not be used afterwards.
// Texts and BitmapData results are copies and stay valid.
KvResourceModule::~KvResourceModule() {
  if (m_handle != nullptr) dlclose(m_handle);
}

void* KvResourceModule::Symbol(const char* name) const {
  return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

// Walks the parts up to the null entry and stores pointers, not copies. emplace leaves an existing
// key alone, so the first of two equal ids within one part wins as well.
void KvResourceModule::Index(const KvResourceTable* table) {
  // Earlier parts win when two define the same id.
  for (const KvResourcePart* const* part = table->parts; part != nullptr && *part != nullptr; ++part) {
    const KvResourcePart& p = **part;
    for (int i = 0; i < p.stringCount; ++i) m_strings.emplace(p.strings[i].id, p.strings[i].text);
    for (int i = 0; i < p.menuCount; ++i) {
      // Id 0 marks a menu known only by name; storing it would put such menus under one shared
      // key. Names are kept in lower case and lookups fold theirs the same way, so "MainMenu"
      // finds "MAINMENU".
      if (p.menus[i].id != 0) m_menusById.emplace(p.menus[i].id, &p.menus[i]);
      if (p.menus[i].name != nullptr) m_menusByName.emplace(QByteArray(p.menus[i].name).toLower().toStdString(), &p.menus[i]);
    }
    for (int i = 0; i < p.dialogCount; ++i) m_dialogs.emplace(p.dialogs[i].id, &p.dialogs[i]);
    for (int i = 0; i < p.bitmapCount; ++i) {
      if (p.bitmaps[i].id != 0) m_bitmaps.emplace(p.bitmaps[i].id, &p.bitmaps[i]);
      if (p.bitmaps[i].name != nullptr)
        m_bitmapsByName.emplace(QByteArray(p.bitmaps[i].name).toLower().toStdString(), &p.bitmaps[i]);
    }
  }
}

bool KvResourceModule::FindString(unsigned id, QString& text) const {
  auto found = m_strings.find(id);
  if (found == m_strings.end()) return false;
  text = QString::fromUtf8(found->second);
  return true;
}

const KvResMenu* KvResourceModule::FindMenu(unsigned id) const {
  auto found = m_menusById.find(id);
  return found == m_menusById.end() ? nullptr : found->second;
}

const KvResMenu* KvResourceModule::FindMenu(const char* name) const {
  if (name == nullptr) return nullptr;
  auto found = m_menusByName.find(QByteArray(name).toLower().toStdString());
  return found == m_menusByName.end() ? nullptr : found->second;
}

bool KvResourceModule::FindDialogCaption(unsigned id, QString& caption) const {
  auto found = m_dialogs.find(id);
  if (found == m_dialogs.end() || found->second->caption == nullptr) return false;
  caption = QString::fromUtf8(found->second->caption);
  return true;
}

// Scans the dialog's controls in table order and takes the first with the id. A dialog that lacks
// the control also gives false, so the KvResources search can still find the text in a later
// module.
bool KvResourceModule::FindControlText(unsigned dialogId, unsigned controlId, QString& text) const {
  auto found = m_dialogs.find(dialogId);
  if (found == m_dialogs.end()) return false;
  const KvResDialog& dialog = *found->second;
  for (int i = 0; i < dialog.controlCount; ++i) {
    if (dialog.controls[i].id != controlId) continue;
    text = QString::fromUtf8(dialog.controls[i].text);
    return true;
  }
  return false;
}

QImage KvResourceModule::LoadBitmap(unsigned id) const {
  auto found = m_bitmaps.find(id);
  if (found == m_bitmaps.end()) return QImage();
  return QImage::fromData(found->second->data, static_cast<int>(found->second->size));
}

QImage KvResourceModule::LoadBitmap(const char* name) const {
  if (name == nullptr) return QImage();
  // "#123" is read as id 123 and goes to the id lookup. "#" or "#12x" does not parse as a number
  // and gives a null image; the name map is not tried.
  if (name[0] == '#') {
    bool ok = false;
    const unsigned id = QByteArray(name + 1).toUInt(&ok);
    return ok ? LoadBitmap(id) : QImage();
  }
  auto found = m_bitmapsByName.find(QByteArray(name).toLower().toStdString());
  if (found == m_bitmapsByName.end()) return QImage();
  return QImage::fromData(found->second->data, static_cast<int>(found->second->size));
}

QByteArray KvResourceModule::BitmapData(unsigned id) const {
  auto found = m_bitmaps.find(id);
  if (found == m_bitmaps.end()) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(found->second->data), static_cast<int>(found->second->size));
}

namespace {
KvResourceModule* g_resourceModule = nullptr;
KvResourceModule* g_programModule = nullptr;
}  // namespace

namespace KvResources {

void SetResourceModule(KvResourceModule* module) { g_resourceModule = module; }
KvResourceModule* ResourceModule() { return g_resourceModule; }
void SetProgramModule(KvResourceModule* module) { g_programModule = module; }
KvResourceModule* ProgramModule() { return g_programModule; }

bool FindString(unsigned id, QString& text) { return FindString(nullptr, id, text); }

QString LoadString(unsigned id) {
  QString text;
  FindString(id, text);
  return text;
}

bool FindString(const KvResourceModule* module, unsigned id, QString& text) {
  // The casts give the braced list one element type, which the loop needs. With a null module and
  // an id found only in the program, the first slot is skipped, the library misses and the program
  // answers.
  for (const KvResourceModule* m : {module, static_cast<const KvResourceModule*>(g_resourceModule), static_cast<const KvResourceModule*>(g_programModule)})
    if (m != nullptr && m->FindString(id, text)) return true;
  return false;
}

bool FindDialogCaption(const KvResourceModule* module, unsigned dialogId, QString& caption) {
  for (const KvResourceModule* m : {module, static_cast<const KvResourceModule*>(g_resourceModule), static_cast<const KvResourceModule*>(g_programModule)})
    if (m != nullptr && m->FindDialogCaption(dialogId, caption)) return true;
  return false;
}

bool FindControlText(const KvResourceModule* module, unsigned dialogId, unsigned controlId, QString& text) {
  for (const KvResourceModule* m : {module, static_cast<const KvResourceModule*>(g_resourceModule), static_cast<const KvResourceModule*>(g_programModule)})
    if (m != nullptr && m->FindControlText(dialogId, controlId, text)) return true;
  return false;
}

const KvResMenu* FindMenu(unsigned id) {
  for (const KvResourceModule* m : {g_resourceModule, g_programModule})
    if (m != nullptr)
      if (const KvResMenu* menu = m->FindMenu(id)) return menu;
  return nullptr;
}

const KvResMenu* FindMenu(const char* name) {
  for (const KvResourceModule* m : {g_resourceModule, g_programModule})
    if (m != nullptr)
      if (const KvResMenu* menu = m->FindMenu(name)) return menu;
  return nullptr;
}

QImage LoadBitmap(unsigned id) { return LoadBitmap(nullptr, id); }

QByteArray BitmapData(unsigned id) {
  for (const KvResourceModule* m : {g_resourceModule, g_programModule}) {
    if (m == nullptr) continue;
    QByteArray data = m->BitmapData(id);
    if (!data.isEmpty()) return data;
  }
  return QByteArray();
}

QImage LoadBitmap(const KvResourceModule* module, unsigned id) {
  for (const KvResourceModule* m : {module, static_cast<const KvResourceModule*>(g_resourceModule), static_cast<const KvResourceModule*>(g_programModule)}) {
    if (m == nullptr) continue;
    QImage image = m->LoadBitmap(id);
    // An image that cannot be decoded is null like a missing one, so a later module with the same
    // id can still supply it.
    if (!image.isNull()) return image;
  }
  return QImage();
}

QImage LoadBitmap(const KvResourceModule* module, const char* name) {
  for (const KvResourceModule* m : {module, static_cast<const KvResourceModule*>(g_resourceModule), static_cast<const KvResourceModule*>(g_programModule)}) {
    if (m == nullptr) continue;
    QImage image = m->LoadBitmap(name);
    if (!image.isNull()) return image;
  }
  return QImage();
}

}  // namespace KvResources

namespace {

const char* const kCommandProperty = "kvCommand";

// Adds items[at..] of the given depth to menu; returns the index after them.
int AddItems(QMenu* menu, const KvResMenu& resource, int at, int depth, QObject* target) {
  // The loop stops at the first item of another depth. With depths 0, 1, 1, 0, item 0 opens a
  // popup, the inner call takes items 1 and 2 and returns 3, and the outer loop goes on there.
  while (at < resource.count && resource.items[at].depth == depth) {
    const KvResMenuItem& item = resource.items[at];
    const bool popup = at + 1 < resource.count && resource.items[at + 1].depth > depth;
    if (item.text == nullptr) {
      menu->addSeparator();
      ++at;
    } else if (popup) {
      // addMenu does not take ownership, so the submenu gets menu as its parent and is deleted
      // with it.
      QMenu* sub = new QMenu(QString::fromUtf8(item.text), menu);
      menu->addMenu(sub);
      at = AddItems(sub, resource, at + 1, resource.items[at + 1].depth, target);
    } else {
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      action->setProperty(kCommandProperty, item.id);
      if (target != nullptr) {
        // The guarded pointer turns null when the target is destroyed, so a later trigger sends
        // nothing.
        QPointer<QObject> receiver(target);
        // The id is read when the command fires, so that a changed id counts.
        QObject::connect(action, &QAction::triggered, action, [receiver, action] {
          if (receiver) KvSendMessage(receiver, KV_WM_COMMAND, KvMenuCommand(action), 0);
        });
      }
      ++at;
    }
  }
  return at;
}

}  // namespace

// Takes the top level from the first item's depth, so the count must be checked first. With a null
// parent the caller owns the menu.
QMenu* KvCreateMenu(const KvResMenu& resource, QObject* commandTarget, QWidget* parent) {
  QMenu* menu = new QMenu(parent);
  if (resource.count > 0) AddItems(menu, resource, 0, resource.items[0].depth, commandTarget);
  return menu;
}

void KvSetMenuCommand(QAction* action, unsigned id) {
  if (action != nullptr) action->setProperty(kCommandProperty, id);
}

// A null action, or one without the property such as a separator, gives 0.
unsigned KvMenuCommand(const QAction* action) {
  return action == nullptr ? 0u : action->property(kCommandProperty).toUInt();
}
