#pragma once
// The About box (template 2): the splash picture with the program's name,
// version, details and copyright, and an OK button.
#include "CDialog.h"
#include "KvlDib.h"
#include "KvlWindowLook.h"

class KvlAboutDialog : public CDialog {
public:
  enum : UINT { IDD = 2 };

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
  static const KvResourceModule* m_ResInstance;  // holds the bitmap and texts; null: the program's resources

  const CString& Application() const { return m_name; }

protected:
  void SetApplication(const CString& name) { m_name = name; }
  // The caption "About <name>" and the picture, once before the box shows.
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

private:
  KvlDib m_dib;
  CString m_name;
};
