#pragma once
// A loaded set of resources (a module file opened with dlopen, or a table
// linked into the program) and the program's lookup order over them: the
// resource library first, then the program's own resources.
#include "KvResourceTable.h"

#include <QImage>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>

class QMenu;
class QObject;
class QWidget;

class KvResourceModule {
public:
  // Opens a module file (dlopen) and reads its table. Null with the loader's
  // error text in error when the file cannot be loaded or has no table.
  static std::unique_ptr<KvResourceModule> Load(const QString& path, QString* error = nullptr);
  // Resources linked into the calling code; the module is not unloaded.
  KvResourceModule(const KvResourceTable* table, const QString& name);
  ~KvResourceModule();
  KvResourceModule(const KvResourceModule&) = delete;
  KvResourceModule& operator=(const KvResourceModule&) = delete;

  const QString& Path() const { return m_path; }
  // The dlopen handle (null for linked-in tables), for looking up entry points.
  void* Handle() const { return m_handle; }
  void* Symbol(const char* name) const;

  bool FindString(unsigned id, QString& text) const;
  const KvResMenu* FindMenu(unsigned id) const;
  const KvResMenu* FindMenu(const char* name) const;
  bool FindDialogCaption(unsigned id, QString& caption) const;
  bool FindControlText(unsigned dialogId, unsigned controlId, QString& text) const;
  // The decoded bitmap; a null image when the id is missing or undecodable.
  QImage LoadBitmap(unsigned id) const;
  // The bitmap of that name (any case); "#123" names bitmap id 123.
  QImage LoadBitmap(const char* name) const;
  // The bitmap's undecoded bytes (an animated image, for one); empty when missing.
  QByteArray BitmapData(unsigned id) const;

private:
  KvResourceModule() = default;
  void Index(const KvResourceTable* table);

  QString m_path;
  void* m_handle = nullptr;
  std::unordered_map<unsigned, const char*> m_strings;
  std::unordered_map<unsigned, const KvResMenu*> m_menusById;
  std::unordered_map<std::string, const KvResMenu*> m_menusByName;
  std::unordered_map<unsigned, const KvResDialog*> m_dialogs;
  std::unordered_map<unsigned, const KvResBitmap*> m_bitmaps;
  std::unordered_map<std::string, const KvResBitmap*> m_bitmapsByName;
};

// The program's resource lookup order. Neither module is owned.
namespace KvResources {
void SetResourceModule(KvResourceModule* module);  // the language resource library
KvResourceModule* ResourceModule();
void SetProgramModule(KvResourceModule* module);   // the program's own resources
KvResourceModule* ProgramModule();

// Looks in the resource library, then in the program's resources.
bool FindString(unsigned id, QString& text);
QString LoadString(unsigned id);  // empty when missing
const KvResMenu* FindMenu(unsigned id);
const KvResMenu* FindMenu(const char* name);
QImage LoadBitmap(unsigned id);
QByteArray BitmapData(unsigned id);
// Looks in module first (when not null), then along the program's order.
bool FindString(const KvResourceModule* module, unsigned id, QString& text);
bool FindDialogCaption(const KvResourceModule* module, unsigned dialogId, QString& caption);
bool FindControlText(const KvResourceModule* module, unsigned dialogId, unsigned controlId, QString& text);
QImage LoadBitmap(const KvResourceModule* module, unsigned id);
QImage LoadBitmap(const KvResourceModule* module, const char* name);
}  // namespace KvResources

// Builds a menu from a menu resource: the returned menu's actions are the
// resource's top-level items, popups carry submenus. Every command action
// holds its command id (KvMenuCommand) and, when triggered, sends
// KV_WM_COMMAND with that id to commandTarget (when not null).
QMenu* KvCreateMenu(const KvResMenu& menu, QObject* commandTarget, QWidget* parent = nullptr);
unsigned KvMenuCommand(const class QAction* action);
void KvSetMenuCommand(class QAction* action, unsigned id);
