// The security page of the published-properties sheet: who may read a
// server file or folder (everyone, as its folder, chosen groups) and who may
// change it (the publisher, as its folder, chosen groups).
#pragma once

#include "MetadataFields.h"

#include <CPropertyPage.h>

class KvMetadataFileSheet;
class QListWidget;

class KvQuerySecurityPage : public CPropertyPage {
public:
    enum : UINT { IDD = 1567 };
    enum : int {
        IDC_READ_LIST = 1011, IDC_WRITE_LIST = 1012, IDC_READ_EVERYONE = 1008, IDC_READ_PARENT = 1009,
        IDC_READ_CUSTOM = 1010, IDC_WRITE_PUBLISHER = 1013, IDC_WRITE_PARENT = 1014, IDC_WRITE_CUSTOM = 1015,
        IDC_READ_GROUP = 1006, IDC_WRITE_GROUP = 1007
    };

    KvQuerySecurityPage();

    void LoadFromXml(KvlMetaDataXml& doc) { m_fields.LoadFromXml(doc); }
    void SaveToXml(KvlMetaDataXml& doc) const { m_fields.SaveToXml(doc); }
    void FillLists(KvlMetaDataXml& root);
    void SetListsFilled(BOOL filled) { m_bListsFilled = filled; }
    const filedlg::SecurityFields& Fields() const { return m_fields; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    KvMetadataFileSheet* MetadataSheet() const;
    bool IsFolder() const;
    void OnListChanged(bool read);
    // The selected groups of a list; false (the page stays) when a custom
    // choice has none and the user does not go on.
    bool TakeGroups(bool read);

    filedlg::SecurityFields m_fields;
    BOOL m_bListsFilled = FALSE;
    QListWidget* m_readList;
    QListWidget* m_writeList;
};
