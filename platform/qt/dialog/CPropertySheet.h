#pragma once
// A property sheet: pages on tabs with OK, Cancel and (unless PSH_NOAPPLYNOW)
// Apply, enabled only while a page is changed; with PSH_WIZARD the pages are
// steps with Back, Next (or Finish) and Cancel. The pages stay the caller's:
// the sheet never deletes one.
#include "CPropertyPage.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class QPushButton;
class QTabWidget;

enum : DWORD { PSH_WIZARD = 0x0020, PSH_NOAPPLYNOW = 0x0080, PSH_HASHELP = 0x0200 };
// The buttons a wizard offers (SetWizardButtons).
enum : DWORD { PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4, PSWIZB_DISABLEDFINISH = 0x8 };
enum : int { ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025 };

// The sheet's header: flags and the page shown first.
struct PROPSHEETHEADER {
  DWORD dwFlags = 0;
  UINT nStartPage = 0;
};

class KV_DIALOG_EXPORT CPropertySheet : public QDialog, public KvDialogCore {
public:
  // The caption is string nIDCaption of the text source, or the text given.
  explicit CPropertySheet(UINT nIDCaption, QWidget* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(const char* pszCaption, QWidget* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* pPage);
  // Takes the page out of the sheet (the page object stays the caller's).
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const;
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;  // -1 when not in the sheet
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Leaves the shown page (which may refuse) and shows that one.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(const QString& caption);

  virtual INT_PTR DoModal();
  // Once, before the sheet first shows, after its pages were added.
  virtual BOOL OnInitDialog();
  // IDOK, IDCANCEL and ID_APPLY_NOW run the standard steps below.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The standard steps, for sheets that add their own around them.
  // OK: the shown page is left, every initialised page applies; ends IDOK.
  void PressOK();
  // Cancel: the shown page may refuse; every initialised page resets.
  void PressCancel();
  // Apply: the shown page is left, every changed page applies and is
  // marked unchanged. FALSE when a page refused.
  BOOL PressApply();
  // Enables Apply while any page is changed.
  void UpdateApplyButton();
  // Wizard steps: Back and Next ask the shown page (OnWizardBack,
  // OnWizardNext) and move one page, or to the page of the template id the
  // page answered, or nowhere on -1; Finish asks OnKillActive and
  // OnWizardFinish and ends with ID_WIZFINISH.
  void PressBack();
  void PressNext();
  void PressFinish();
  // PSWIZB_ flags: which of Back, Next and Finish are offered.
  void SetWizardButtons(DWORD dwFlags);
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0 ? TRUE : FALSE; }

  void accept() override;
  void reject() override;

  PROPSHEETHEADER m_psh;

protected:
  bool event(QEvent* event) override;

private:
  void Build();
  void Initialize();
  void FitEveryPage();
  void TabToButtonsAfterPages();
  void OnTabChanged(int index);
  void ForgetDestroyedPages();
  bool ApplyPages(bool changedOnly);
  void ShowPage(int index);
  void Step(LRESULT answer, int towards);
  void ShowButtons();

  QTabWidget* m_tabs = nullptr;
  QPushButton* m_apply = nullptr;
  UINT m_captionId = 0;
  QString m_caption;
  std::vector<QPointer<CPropertyPage>> m_pages;  // in the sheet, in tab order
  int m_active = -1;
  bool m_switching = false;
  bool m_initialized = false;
};
