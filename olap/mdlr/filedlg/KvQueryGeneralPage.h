// The general page of the published-properties sheet: title, author,
// language, keywords (picked from the server's), abstract and expiry of a
// server file or folder.
#pragma once

#include "MetadataFields.h"

#include <CPropertyPage.h>

class KvMetadataFileSheet;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class KvQueryGeneralPage : public CPropertyPage {
public:
    enum : UINT { IDD = 1568 };
    enum : int {
        // Some of these values are repeated as plain numbers in kFolderFixed in the .cpp, so a
        // changed id must be changed there too.
        IDC_TITLE = 1001, IDC_ABSTRACT = 1016, IDC_AUTHOR = 723, IDC_LANGUAGE = 1029, IDC_KEYWORDS = 1030,
        IDC_NEVER = 1008, IDC_ON_DATE = 1009, IDC_AFTER = 1010, IDC_DATE = 1012, IDC_EXPIRY_TIME = 716,
        IDC_PERIOD_UNIT = 1019, IDC_KEYWORD_PICK = 720, IDC_PERIOD_COUNT = 718, IDC_PERIOD_LABEL = 717,
        IDC_AUTHOR_LABEL = 722, IDC_EXPIRES_LABEL = 724, IDC_KEYWORDS_LABEL = 726, IDC_LANGUAGE_LABEL = 727,
        IDC_TITLE_LABEL = 1000, IDC_ABSTRACT_LABEL = 1015, IDC_PICK_LABEL = 719
    };

    KvQueryGeneralPage();

    void LoadFromXml(KvlMetaDataXml& doc) { m_fields.LoadFromXml(doc); }
    void SaveToXml(KvlMetaDataXml& doc) const { m_fields.SaveToXml(doc); }
    void FillLists(KvlMetaDataXml& root);
    // Passing FALSE makes the next initialisation or activation read the lists again from the
    // sheet's root metadata; passing TRUE keeps it from doing so.
    void SetListsFilled(BOOL filled) { m_bListsFilled = filled; }

    // The values as of the last load or exchange; text typed since then is not in them until
    // UpdateData(TRUE) has run, as it does in OnKillActive.
    const filedlg::GeneralFields& Fields() const { return m_fields; }
    CString GetTitle() const { return m_fields.title; }
    void SetTitle(const CString& title);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    KvMetadataFileSheet* MetadataSheet() const;
    void BuildLayout();
    void OnKeywordPicked();
    void ExchangeExpiryDate(bool save);

    // GetTitle and SaveToXml read this store and not the controls, so they work before the
    // controls are initialised.
    filedlg::GeneralFields m_fields;
    BOOL m_bListsFilled = FALSE;
    QLineEdit* m_title;
    QPlainTextEdit* m_abstract;
    QComboBox* m_keywordBox;
    QComboBox* m_unitBox;
    QDateEdit* m_date;
};
