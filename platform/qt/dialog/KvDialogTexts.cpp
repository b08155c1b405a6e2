/*
 * Finds the texts of a dialog and puts them into its widgets. Apply sets the caption, then walks
 * the widget tree and asks the source for each control that has an id, falling back to the
 * standard buttons. KvSetControlText and KvControlText hide the differences between widget
 * classes, and data exchange uses them too. The default source is one pointer shared by the whole
 * process, read anew at each call, so a change affects later lookups but not texts already set.
 */
#include "KvDialogTexts.h"

#include "KvDialogCore.h"
#include "KvResourceModule.h"
#include "KvWindowMessage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool KvResourceTextSource::FindCaption(unsigned templateId, QString& caption) const {
  return KvResources::FindDialogCaption(m_module, templateId, caption);
}

bool KvResourceTextSource::FindControlText(unsigned templateId, unsigned controlId, QString& text) const {
  return KvResources::FindControlText(m_module, templateId, controlId, text);
}

bool KvResourceTextSource::FindString(unsigned id, QString& text) const {
  return KvResources::FindString(m_module, id, text);
}

namespace {
// Held but not owned: a source set here must outlive its use as the default.
const KvDialogTextSource* g_defaultSource = nullptr;

void ApplyToChildren(const KvDialogTextSource& source, unsigned templateId, QWidget* parent) {
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Children include layouts and other objects that are no widgets. A nested window with its own
    // template is skipped with everything below it, because the same control id may mean another
    // text there.
    if (widget == nullptr || dynamic_cast<KvDialogCore*>(widget) != nullptr) continue;
    QString text;
    const unsigned id = static_cast<unsigned>(KvControlId(widget));
    if (id != 0 && KvDialogTexts::FindControlText(source, templateId, id, text)) KvSetControlText(widget, text);
    // Descends even when the widget has no id or no text, so controls inside plain containers are
    // reached.
    ApplyToChildren(source, templateId, widget);
  }
}
}  // namespace

namespace KvDialogTexts {

void SetDefaultSource(const KvDialogTextSource* source) { g_defaultSource = source; }

const KvDialogTextSource& DefaultSource() {
  // Built on the first call and kept, so the returned reference stays valid. It has no module of
  // its own.
  static const KvResourceTextSource resources;
  return g_defaultSource != nullptr ? *g_defaultSource : resources;
}

bool FindControlText(const KvDialogTextSource& source, unsigned templateId, unsigned controlId, QString& text) {
  // The template is asked first, so a dialog can give its own text to a standard button; the
  // shared entry is tried only when that lookup fails.
  return source.FindControlText(templateId, controlId, text) ||
         source.FindControlText(KV_IDD_STANDARD_BUTTONS, controlId, text);
}

void Apply(const KvDialogTextSource& source, unsigned templateId, QWidget* window) {
  QString caption;
  // Without a caption in the source the window keeps the title it has.
  if (source.FindCaption(templateId, caption)) window->setWindowTitle(caption);
  ApplyToChildren(source, templateId, window);
}

}  // namespace KvDialogTexts

QString KvControlText(const QWidget* control) {
  // qobject_cast turns null into null, so a null control falls through every test and gives an
  // empty string. GetDlgItemText relies on this for an id that has no control.
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(control)) return edit->toPlainText();
  if (auto* edit = qobject_cast<const QTextEdit*>(control)) return edit->toPlainText();
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  return QString();
}

void KvSetControlText(QWidget* control, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(text);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
    edit->setPlainText(text);
  } else if (auto* edit = qobject_cast<QTextEdit*>(control)) {
    // Set as plain text, so markup in the string appears as typed and reads back unchanged.
    edit->setPlainText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // A combo box that is not editable keeps its selection; choosing a row by text is left to
    // DDX_CBString.
    if (combo->isEditable()) combo->setEditText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(text);
  }
}
