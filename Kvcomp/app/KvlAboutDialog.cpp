#include "KvQtString.h"
#include "KvlAboutDialog.h"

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

KvlAboutDialog::KvlAboutDialog(const char* appName, QWidget* parent) : QDialog(parent) {
  m_name = appName != nullptr ? CString(appName) : CString(QGuiApplication::applicationName().toUtf8().constData());
  m_AppInstance.Empty();
  m_ResInstance = KvResources::ResourceModule();
  KvlApplyWindowLook(this);
  setFixedSize(475, 270);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setGeometry(10, 232, 75, 23);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void KvlAboutDialog::showEvent(QShowEvent* event) {
  QString title;
  KvResources::FindString(m_ResInstance, m_AboutTitleId, title);
  setWindowTitle(title.replace(QLatin1String("%1"), KvToQString(m_name)));
  m_dib.Load(m_ResInstance, m_SplashBitmapId);
  QDialog::showEvent(event);
}

void KvlAboutDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_dib.Draw(painter, nullptr);
  KvlPaintSplashTexts(painter, {m_name, m_AppInfoId, m_CopyrightId, m_FontColor, m_MoreDetails, m_ResInstance,
                                GetFormattedVersionString()});
}

CString KvlAboutDialog::GetFormattedVersionString() {
  const CString file = m_AppInstance.IsEmpty() ? KvlGetModuleFileName() : m_AppInstance;
  return KvTranslation::GetProgramFileVersion(file, KvTranslation::kProductVersion);
}

void KvlAboutDialog::OemShowAboutDialog(const char* appName, QWidget* parent, const char* moreDetails) {
  if (KvOemDll::Attach()) {
    KvOemDll::ShowAboutDialog(appName, parent, KvlGetModuleFileName(), moreDetails);
    return;
  }
  KvlAboutDialog dialog(appName, parent);
  if (moreDetails != nullptr) m_MoreDetails = moreDetails;
  dialog.exec();
}
