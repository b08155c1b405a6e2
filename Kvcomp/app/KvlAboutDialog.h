#pragma once
// The About box: the splash picture with the program's name, version,
// details and copyright, and an OK button.
#include "KvlDib.h"
#include "KvlWindowLook.h"

#include <QDialog>

class KvlAboutDialog : public QDialog {
public:
  KvlAboutDialog(const char* appName, QWidget* parent);

  // Through the branding library when it attaches, else the built-in box.
  static void OemShowAboutDialog(const char* appName, QWidget* parent, const char* moreDetails);
  // The product version text of m_AppInstance (the program when empty).
  static CString GetFormattedVersionString();

  static UINT m_AboutTitleId;
  static UINT m_AppInfoId;
  static UINT m_CopyrightId;
  static UINT m_SplashBitmapId;
  static COLORREF m_FontColor;
  static CString m_MoreDetails;
  static CString m_AppInstance;                   // file whose version is shown; empty: the program
  static const KvResourceModule* m_ResInstance;  // holds the bitmap; null: the program's resources

  const CString& Application() const { return m_name; }

protected:
  void SetApplication(const CString& name) { m_name = name; }
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  KvlDib m_dib;
  CString m_name;
};
