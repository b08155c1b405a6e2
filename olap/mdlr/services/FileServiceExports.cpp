// The entry points other programs use for files: reading and storing remote
// files, their published metadata, and the checks and tokens of output-file
// names. Texts go into the caller's buffers by the rules of CallerBuffers.
#include "CallerBuffers.h"
#include "ExportGuard.h"
#include "MdlrExport.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "RemoteFiles.h"

#include <KvlMetaDataXml.h>
#include <KvlOutputFileName.h>
#include <KvlPvxPaths.h>
#include <KvlServerManager.h>
#include <PVAPIKeys.h>

namespace {

const unsigned kTextNoFileName = 2116, kTextChooseFileName = 2123;

// The name and extension of a PC or remote path.
CString FileNameOf(const CString& path)
{
    // ReverseFind gives -1 when the character is absent. With neither separator the larger value
    // is -1, so Mid(0) returns the whole path; with both, the later one counts.
    const int slash = path.ReverseFind('/'), backslash = path.ReverseFind('\\');
    return path.Mid((slash > backslash ? slash : backslash) + 1);
}

} // namespace

KV_MDLR_EXPORT int OpenFromRemoteFile(const char* remotePath, const char* localPath, const char* user,
                                      const char* password, char* check, char* metadata)
{
    return mdlr::Guarded(0, [&] {
        // Both buffers are emptied before anything can fail, so an early return or an exception
        // leaves no old texts for the caller to take for new ones.
        mdlr::CopyCheckOut(check, "");
        mdlr::CopyTextOut(metadata, "");
        CString checkText, metadataText;
        // The metadata is asked for only when the caller has a buffer for it; a null pointer
        // spares the request.
        const int copied = mdlr::OpenFromRemote(remotePath, localPath, {user, password}, checkText,
                                                metadata != nullptr ? &metadataText : nullptr);
        mdlr::CopyCheckOut(check, checkText);
        if (copied == 1)
            mdlr::CopyTextOut(metadata, metadataText);
        return copied;
    });
}

KV_MDLR_EXPORT int SaveToRemoteFile(const char* localPath, const char* remotePath, const char* user,
                                    const char* password, char* check, const char* relatedPath, const char* metadata)
{
    return mdlr::Guarded(0, [&] {
        // The check buffer goes both ways: it brings the text of the last read or save and takes
        // the new one. It is written only after a successful save, so after a refusal the caller
        // can try again with the same check text.
        CString checkText = mdlr::CheckIn(check);
        const int saved = mdlr::SaveToRemote(localPath, remotePath, {user, password}, checkText, relatedPath,
                                             mdlr::TextIn(metadata));
        if (saved == 1)
            mdlr::CopyCheckOut(check, checkText);
        return saved;
    });
}

KV_MDLR_EXPORT void GetPublishedProperties(const char* remotePath, char* metadata)
{
    mdlr::Guarded([&] {
        // Emptied first, so a null path or a failed request gives an empty text.
        mdlr::CopyTextOut(metadata, "");
        CString text;
        if (remotePath != nullptr && KvlServerManager::Instance()->GetMetadata(remotePath, text, nullptr))
            mdlr::CopyTextOut(metadata, text);
    });
}

KV_MDLR_EXPORT int IsRemoteFile(const char* path)
{
    return mdlr::Guarded(0, [&] { return path != nullptr && KvlIsRemoteFile(path) ? 1 : 0; });
}

KV_MDLR_EXPORT int RemoteFileExists(const char* remotePath)
{
    return mdlr::Guarded(0, [&] {
        return remotePath != nullptr && KvlServerManager::Instance()->FileExists(remotePath) != 0 ? 1 : 0;
    });
}

KV_MDLR_EXPORT int ValidateOutputFileName(const char* fileName)
{
    return mdlr::Guarded(0, [&] {
        CString error;
        // Two arguments choose the library's check, not this entry point again; its error text is
        // what the user sees.
        if (ValidateOutputFileName(CString(fileName != nullptr ? fileName : ""), error))
            return 1;
        mdlr::MessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    });
}

// Any name, even an empty one, counts as given.
KV_MDLR_EXPORT int SaveToPCFile(const char* fileName)
{
    return mdlr::Guarded(0, [&] {
        if (fileName != nullptr)
            return 1;
        mdlr::MessageBox(mdlr::Text(kTextNoFileName) + "\n" + mdlr::Text(kTextChooseFileName),
                         MB_OK | MB_ICONEXCLAMATION);
        return 0;
    });
}

// The metadata's title becomes the file's name.
KV_MDLR_EXPORT void UpdateMetadataFileElement(const char* filePath, char* metadata)
{
    mdlr::Guarded([&] {
        CString text = mdlr::TextIn(metadata);
        // Without metadata there is no title to replace, and the buffer stays as it is.
        if (text.IsEmpty())
            return;
        ReplaceXmlElementValue(text, PVAPIKeys::SMUG_TITLE_ELEM, FileNameOf(filePath != nullptr ? filePath : ""));
        mdlr::CopyTextOut(metadata, text);
    });
}

KV_MDLR_EXPORT void SubstituteVariables(const char* text, char* result)
{
    mdlr::Guarded([&] {
        // The result is emptied before the text is read, so the two must be separate buffers.
        mdlr::CopyTextOut(result, "");
        CString substituted = mdlr::TextIn(text);
        SubstituteVariable(substituted);
        mdlr::CopyTextOut(result, substituted);
    });
}
