/*
 * Makes the test program's application object and answers its message boxes without a user.
 * CaptureMessageBox records each text in g_boxes and returns g_answer as the button pressed.
 * Taking the boxes empties the record, while the answer holds until it is set again.
 */
#include "TestApp.h"

#include "KvResourceModule.h"

#include <QCoreApplication>
#include <QTemporaryDir>

extern const KvResourcePart kvFoundationTexts;
extern const KvResourcePart kvFoundationBitmaps;

namespace {

std::vector<QString> g_boxes;
int g_answer = IDOK;

int CaptureMessageBox(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return g_answer;
}

const KvResourcePart* const kParts[] = {&kvFoundationTexts, &kvFoundationBitmaps, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

}  // namespace

KvlWinApp* KvTestApp() {
  static KvlWinApp* app = [] {
    static QTemporaryDir config;
    // Has to come before KvlWinApp is made, so that its registry lands in the temporary folder.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Static, because Qt's application object goes on referring to argc and argv while it lives.
    static int argc = 1;
    static char name[] = "KVAPP_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new KvlWinApp(argc, argv, "Kestrova Test");
    static KvResourceModule program(&kTable, "KVAPP_tests");
    KvResources::SetProgramModule(&program);
    made->InitInstance();
    KvSetMessageBoxHandler(&CaptureMessageBox);
    return made;
  }();
  return app;
}

std::vector<QString> KvTakeMessageBoxes() { return std::exchange(g_boxes, {}); }
void KvSetMessageBoxAnswer(int button) { g_answer = button; }
QString KvTestBinFolder() { return QCoreApplication::applicationDirPath(); }
