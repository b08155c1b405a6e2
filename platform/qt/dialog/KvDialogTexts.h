#pragma once
// Where a dialog's caption, control texts and framework messages come from:
// a text source asked by template id and control id. The default source is
// the resource tables in their lookup order; a module with a language
// catalogue of its own (the driver's dialogs) gives its dialogs another.
#include "KvDialogExport.h"

#include <QString>

class KvResourceModule;
class QWidget;

class KV_DIALOG_EXPORT KvDialogTextSource {
public:
  virtual ~KvDialogTextSource() = default;
  // false (and the text untouched) when the source has none.
  virtual bool FindCaption(unsigned templateId, QString& caption) const = 0;
  virtual bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const = 0;
  virtual bool FindString(unsigned id, QString& text) const = 0;
};

// The resource tables: module first (when not null), then the language
// resource library, then the program's own resources.
class KV_DIALOG_EXPORT KvResourceTextSource : public KvDialogTextSource {
public:
  explicit KvResourceTextSource(const KvResourceModule* module = nullptr) : m_module(module) {}
  bool FindCaption(unsigned templateId, QString& caption) const override;
  bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const override;
  bool FindString(unsigned id, QString& text) const override;

private:
  const KvResourceModule* m_module;
};

// The texts of the standard buttons (OK, Cancel, Apply, Help) that any
// template may leave out; a property sheet's buttons take theirs from here.
enum : unsigned { KV_IDD_STANDARD_BUTTONS = 0xF200 };

namespace KvDialogTexts {
// The source of dialogs that were given none; null restores the resource tables.
KV_DIALOG_EXPORT void SetDefaultSource(const KvDialogTextSource* source);
KV_DIALOG_EXPORT const KvDialogTextSource& DefaultSource();

// A control's text from its template, else from the standard buttons.
KV_DIALOG_EXPORT bool FindControlText(const KvDialogTextSource& source, unsigned templateId, unsigned controlId, QString& text);
// Sets the caption of window and the text of every control below it whose
// id the template names. Windows that carry a template of their own (a
// property page inside a sheet) are left to set theirs.
KV_DIALOG_EXPORT void Apply(const KvDialogTextSource& source, unsigned templateId, QWidget* window);
}  // namespace KvDialogTexts

// The shown text of a control (label, button, edit, combo box, group box)
// and setting it; other widgets have none.
KV_DIALOG_EXPORT QString KvControlText(const QWidget* control);
KV_DIALOG_EXPORT void KvSetControlText(QWidget* control, const QString& text);
