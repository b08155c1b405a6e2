/*
 * Checks where a dialog's texts come from: the program's resource tables, a source set on the one
 * dialog, or a default source for dialogs without their own. A German catalogue stands in for the
 * other source, and the captions, control texts and data-check messages seen are compared with it.
 * Sources are passed by address, so the catalogue has to outlive its use, and the default must be
 * cleared again for later tests.
 */
#include "ConnectionDialog.h"
#include "KvDialogTexts.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

namespace {

// The caption comes first, then the controls in a fixed order; the expected lists must keep that
// order.
QStringList ShownTexts(const CDialog& dialog) {
  return {dialog.windowTitle(), dialog.GetDlgItemText(kNameLabel), dialog.GetDlgItemText(kSecureCheck),
          dialog.GetDlgItemText(kModeGroup), dialog.GetDlgItemText(kModeFirst), dialog.GetDlgItemText(IDOK),
          dialog.GetDlgItemText(IDCANCEL)};
}

// A catalogue of another module, as the driver's dialogs have.
struct CatalogueSource : KvDialogTextSource {
  // Keys are (template, control). Control 0 marks a template's caption and template 0 a plain
  // string, so {kTestDialog, 0} gives "Verbindung" and {0, KV_IDP_PARSE_INT} the message.
  std::map<std::pair<unsigned, unsigned>, QString> texts{
      {{kTestDialog, 0}, "Verbindung"}, {{kTestDialog, kNameLabel}, "&Name:"}, {{kTestDialog, kSecureCheck}, "&Sicher"},
      {{kTestDialog, kModeGroup}, "Modus"}, {{kTestDialog, kModeFirst}, "&Erste"}, {{kTestDialog, kPortLabel}, "&Port:"},
      {{kTestDialog, kKindLabel}, "&Art:"}, {{kTestDialog, kHostLabel}, "&Host:"},
      {{kTestDialog, kRatioLabel}, "&Verh\u00e4ltnis:"}, {{KV_IDD_STANDARD_BUTTONS, IDOK}, "OK"},
      {{KV_IDD_STANDARD_BUTTONS, IDCANCEL}, "Abbrechen"}, {{0, KV_IDP_PARSE_INT}, "Bitte eine ganze Zahl eingeben."}};
  // On a miss the caller's text is left untouched.
  bool Find(unsigned a, unsigned b, QString& text) const {
    auto found = texts.find({a, b});
    if (found == texts.end()) return false;
    text = found->second;
    return true;
  }
  bool FindCaption(unsigned templateId, QString& caption) const override { return Find(templateId, 0, caption); }
  bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const override {
    return Find(templateId, controlId, text);
  }
  bool FindString(unsigned id, QString& text) const override { return Find(0, id, text); }
};

TEST(DialogTexts, CaptionAndControlTextsComeFromTheResourceTables) {
  KvDialogTestApp();
  ConnectionDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ((QStringList{"Connection", "&Name:", "&Secure", "Mode", "&First", "OK", "Cancel"}), ShownTexts(dialog));
}

TEST(DialogTexts, AnotherSourceGivesItsOwnTextsAndMessages) {
  KvDialogTestApp();
  CatalogueSource catalogue;
  const QStringList german{"Verbindung", "&Name:", "&Sicher", "Modus", "&Erste", "OK", "Abbrechen"};
  {
    ConnectionDialog dialog;
    dialog.SetTextSource(&catalogue);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(german, ShownTexts(dialog));
    dialog.SetDlgItemText(kPortEdit, "x");
    // Drops messages left by earlier tests, so the comparison below sees just the one that "x"
    // causes.
    KvTakeCheckMessages();
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(std::vector<QString>{"Bitte eine ganze Zahl eingeben."}, KvTakeCheckMessages());
  }
  KvDialogTexts::SetDefaultSource(&catalogue);
  ConnectionDialog byDefault;
  byDefault.Create();
  // Cleared before the comparison: the texts must have been taken during Create, and no later
  // dialog may reach the catalogue once it is gone.
  KvDialogTexts::SetDefaultSource(nullptr);
  EXPECT_EQ(german, ShownTexts(byDefault));
}

}  // namespace
