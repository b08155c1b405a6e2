/*
 * Sets up the one QApplication the dialog tests share, with a small set of English texts as the
 * program's resources. The texts nest: strings and dialog entries go into one part, the part into
 * a null-ended list, and the list into the table given to the resource module. A handler stores
 * data-check texts in a shared list instead of showing them, and tests drain that list. A polling
 * timer lets a test act on a dialog while its modal call blocks.
 */
#include "DialogTestApp.h"

#include "CDataExchange.h"
#include "KvDialogTexts.h"
#include "KvResourceModule.h"

#include <QApplication>
#include <QWidget>
#include <QTimer>
#include <iterator>
#include <utility>

namespace {

const KvResString kStrings[] = {
    {KV_IDP_PARSE_INT, "Please enter an integer."},
    {KV_IDP_PARSE_REAL, "Please enter a number."},
    {KV_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {KV_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {KV_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {kSheetCaption, "Connection Options"},
};
const KvResControlText kTestControls[] = {
    {kNameLabel, "&Name:"}, {kSecureCheck, "&Secure"}, {kModeGroup, "Mode"}, {kModeFirst, "&First"},
    {kPortLabel, "&Port:"}, {kKindLabel, "&Kind:"}, {kHostLabel, "&Host:"}, {kRatioLabel, "&Ratio:"},
};
const KvResControlText kPageControls[] = {{kValueLabel, "&Value:"}};
// In decimal 0x3023 and 0x3024 are 12323 and 12324, the object names the wizard's Tab walk
// expects.
const KvResControlText kStandardButtons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}, {IDHELP, "Help"},
                                              {0x3023, "< &Back"}, {0x3024, "&Next >"}, {0x3025, "Finish"}};
const KvResDialog kDialogs[] = {
    {kTestDialog, "Connection", kTestControls, static_cast<int>(std::size(kTestControls))},
    {kPageA, "General", kPageControls, 1},
    {kPageB, "Advanced", kPageControls, 1},
    {KV_IDD_STANDARD_BUTTONS, nullptr, kStandardButtons, static_cast<int>(std::size(kStandardButtons))},
};
const KvResourcePart kPart = {.strings = kStrings, .stringCount = static_cast<int>(std::size(kStrings)),
                              .dialogs = kDialogs, .dialogCount = static_cast<int>(std::size(kDialogs))};
const KvResourcePart* const kParts[] = {&kPart, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

std::vector<QString> g_messages;

}  // namespace

QApplication* KvDialogTestApp() {
  static QApplication* app = [] {
    // QApplication keeps using argc and argv for its whole life, so they are static; plain locals
    // would dangle once the lambda returns.
    static int argc = 1;
    static char name[] = "kvdialog_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    // Registered by address, so it must outlive this lambda.
    static KvResourceModule program(&kTable, "kvdialog_tests");
    KvResources::SetProgramModule(&program);
    KvSetDataExchangeMessageHandler([](QWidget*, const QString& text) { g_messages.push_back(text); });
    return made;
  }();
  return app;
}

std::vector<QString> KvTakeCheckMessages() { return std::exchange(g_messages, {}); }

void KvWhenModal(std::function<void(QWidget* dialog)> action) {
  // Polls from the modal loop until the dialog is up and active (so that
  // focus can be seen), then acts once.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isActiveWindow()) return;
    // Stopped before the action, which may process events: another tick would run it twice.
    // Deletion is deferred because the timer is still emitting its signal.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start(10);
}
