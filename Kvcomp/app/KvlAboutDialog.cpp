/*
 * Shows the About box, either the branding library's or the one built here. The built-in box
 * paints a picture and lays the texts over it. Its resource ids, colour, details and resource
 * module are static members, so they are shared by all boxes and can be altered between
 * construction and display. For that reason the caption and the picture are fetched in
 * OnInitDialog and not in the constructor.
 */
#include "KvQtString.h"
#include "KvlAboutDialog.h"

#include "KvDialogTexts.h"
#include "KvOemDll.h"
#include "KvResourceModule.h"
#include "KvTranslation.h"
#include "KvlWinApp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

UINT KvlAboutDialog::m_AboutTitleId = 16801;
UINT KvlAboutDialog::m_AppInfoId = 16800;
UINT KvlAboutDialog::m_CopyrightId = 16902;
UINT KvlAboutDialog::m_SplashBitmapId = 16961;
COLORREF KvlAboutDialog::m_FontColor = RGB(255, 255, 255);
CString KvlAboutDialog::m_MoreDetails;
CString KvlAboutDialog::m_AppInstance;
const KvResourceModule* KvlAboutDialog::m_ResInstance = nullptr;

namespace {

// The box's texts: the module in m_ResInstance when the box shows (the
// branding library sets it after building the box) first, then the
// program's lookup order.
struct AboutTexts final : KvDialogTextSource {
  // These lookups read m_ResInstance at the moment of the call, so a module set after construction
  // is honoured.
  bool FindCaption(unsigned templateId, QString& caption) const override {
    return KvResources::FindDialogCaption(KvlAboutDialog::m_ResInstance, templateId, caption);
  }
  bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const override {
    return KvResources::FindControlText(KvlAboutDialog::m_ResInstance, templateId, controlId, text);
  }
  bool FindString(unsigned id, QString& text) const override {
    return KvResources::FindString(KvlAboutDialog::m_ResInstance, id, text);
  }
};
// Dialogs are handed the address of this object, so it has to outlive them; at file scope it does.
const AboutTexts kAboutTexts;

}  // namespace

// The box is painted over a picture of fixed size, so its one button has a
// fixed place rather than a layout.
KvlAboutDialog::KvlAboutDialog(const char* appName, QWidget* parent)
    : CDialog(IDD, parent) {
  m_name = appName != nullptr ? CString(appName) : CString(QGuiApplication::applicationName().toUtf8().constData());
  // Both are shared, so each new box resets them; values meant for this box must be set after it
  // is constructed.
  m_AppInstance.Empty();
  m_ResInstance = KvResources::ResourceModule();
  SetTextSource(&kAboutTexts);
  KvlApplyWindowLook(this);
  setFixedSize(475, 270);
  auto* ok = KvControl<QPushButton>(this, IDOK);
  ok->setGeometry(10, 232, 75, 23);
  ok->setDefault(true);
}

BOOL KvlAboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The title text carries %1 where the program's name belongs.
  setWindowTitle(LoadString(m_AboutTitleId).replace(QLatin1String("%1"), KvToQString(m_name)));
  m_dib.Load(m_ResInstance, m_SplashBitmapId);
  return TRUE;
}

void KvlAboutDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture goes first, as it would otherwise cover the texts.
  m_dib.Draw(painter, nullptr);
  KvlPaintSplashTexts(painter, {m_name, m_AppInfoId, m_CopyrightId, m_FontColor, m_MoreDetails, m_ResInstance,
                                GetFormattedVersionString()});
}

CString KvlAboutDialog::GetFormattedVersionString() {
  // An empty m_AppInstance means the running program's own file. The text is empty if that file
  // has no product version.
  const CString file = m_AppInstance.IsEmpty() ? KvlGetModuleFileName() : m_AppInstance;
  return KvTranslation::GetProgramFileVersion(file, KvTranslation::kProductVersion);
}

void KvlAboutDialog::OemShowAboutDialog(const char* appName, QWidget* parent, const char* moreDetails) {
  // Attach may already have warned that no branding library could be loaded; the built-in box
  // still follows. The library stays attached after the call.
  if (KvOemDll::Attach()) {
    KvOemDll::ShowAboutDialog(appName, parent, KvlGetModuleFileName(), moreDetails);
    return;
  }
  KvlAboutDialog dialog(appName, parent);
  if (moreDetails != nullptr) m_MoreDetails = moreDetails;
  dialog.DoModal();
}
