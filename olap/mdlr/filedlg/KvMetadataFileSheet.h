// The published-properties sheet of a server file or folder: the general and
// security pages over the object's metadata document, with the server's root
// metadata (or, for a folder, the permission of the folder above) offering
// their lists. KvQueryFileSheet is the save sheet: the remote file dialog's
// page first, the metadata pages while a server file is being saved.
#pragma once

#include "KvQueryGeneralPage.h"
#include "KvQuerySecurityPage.h"

#include <CPropertySheet.h>
#include <KvlMetaDataXml.h>

class KvQueryFileDialog;

class KvMetadataFileSheet : public CPropertySheet {
public:
    KvMetadataFileSheet(const CString& metadataXml, UINT captionId, QWidget* parent);
    // Takes its own pages out before they go.
    ~KvMetadataFileSheet() override;

    INT_PTR DoModal() override;

    CString GetMetadataText();
    void GetMetadataText(CString& text) { text = GetMetadataText(); }
    bool HasMetadata() const { return m_metadata.HasMetadata(); }
    CString GetMetadataTitle() const { return m_generalPage.GetTitle(); }
    void SetMetadataTitle(const CString& title) { m_generalPage.SetTitle(title); }
    void SetScheduledOutput(BOOL on) { m_bScheduledOutput = on; }
    BOOL IsScheduledOutput() const { return m_bScheduledOutput; }
    void SetFolder(BOOL on) { m_bFolder = on; }
    BOOL IsFolder() const { return m_bFolder; }
    BOOL IsSaveSheet() const { return m_bSaveSheet; }
    // The title becomes editable and the author takes its default, as in the save sheet.
    void MarkSaveSheet() { m_bSaveSheet = TRUE; }
    // True when the sheet now uses the server: its root metadata (for a
    // folder merged with the folder above's permission) was read.
    bool SetServer(const CString& name);
    CString GetServer() const { return m_server; }
    KvlMetaDataXml& RootMetadata() { return m_rootMetadata; }
    KvQueryGeneralPage& GeneralPage() { return m_generalPage; }
    KvQuerySecurityPage& SecurityPage() { return m_securityPage; }

    void BeginBusy();
    void EndBusy();

protected:
    virtual void AddPages();
    void AddMetadataPages();
    void SaveToXml();
    bool event(QEvent* event) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Help and F1: the shown page's help, by its template id.
    void ShowPageHelp();

    KvlMetaDataXml m_metadata;
    int m_busy = 0;
    KvQueryGeneralPage m_generalPage;
    KvQuerySecurityPage m_securityPage;
    BOOL m_bScheduledOutput = FALSE;
    BOOL m_bFolder = FALSE;
    CString m_server;
    KvlMetaDataXml m_rootMetadata;
    BOOL m_bSaveSheet = FALSE;

private:
    bool LoadRootMetadata(const CString& name, CString& rootText);
};

class KvQueryFileSheet : public KvMetadataFileSheet {
public:
    KvQueryFileSheet(KvQueryFileDialog* page, const CString& metadataXml, UINT captionId, QWidget* parent);
    // Adds or takes away the metadata pages (a data view has none).
    void ShowMetadataPages(BOOL show);

protected:
    void AddPages() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    KvQueryFileDialog* m_filePage;
};
