/*
 * Turns a name into a loaded model or lookup: the server's list gives the path, the file's bytes
 * are fetched, and the object reads itself from an archive in memory. ReadDefinition does the last
 * two steps and tells which of them failed, so that each loader can choose its message. A model
 * must also pass Validate before it enters the server object's list, while a lookup goes straight
 * to the caller. Both loaders return null when the application's data sources are not set.
 */
#include "DefinitionLoading.h"

#include "KvlLookup.h"
#include "KvlMdlrApp.h"
#include "KvlModelDefn.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvlPVXControlServer.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>
#include <mfc/KvHooks.h>

#include <memory>

namespace mdlr {

namespace {

const unsigned kTextLookupMissing = 5038;
const unsigned kTextOpenFailed = 0xF101;
const unsigned kTextReadFailed = 0xF125;

// The two failures are kept apart because the loaders show different texts for them.
enum class Read { Done, FileFailed, Unreadable };

// Reads the server file into the object through a loading archive.
Read ReadDefinition(KvlPVXControlServer& server, const CString& path, CObject& object)
{
    CString check;
    BYTE* data = nullptr;
    long length = 0;
    if (server.OpenFile(path, check, &data, length) != 0 || length < 0) {
        delete[] data;
        return Read::FileFailed;
    }
    // The bytes are copied into the memory file, so the server's buffer can be freed before the
    // archive reads and possibly throws.
    CMemFile file(1024);
    file.Write(data, static_cast<UINT>(length));
    delete[] data;
    file.SeekToBegin();
    try {
        CArchive ar(&file, CArchive::load, 4096);
        object.Serialize(ar);
        ar.Close();
    } catch (CException* exception) {
        exception->Delete();
        return Read::Unreadable;
    }
    return Read::Done;
}

} // namespace

KvlModelDefn* LoadModelDefinition(KvlPVXControlServer& server, const char* name)
{
    CMapStringToString models;
    CString path;
    if (KvlMdlrApp::Instance().ModelObjects().sources == nullptr || server.ListModels(models) != 0 ||
        !models.Lookup(name, path))
        return nullptr;
    auto model = std::make_unique<KvlModelDefn>(name);
    const Read read = ReadDefinition(server, path, *model);
    if (read != Read::Done) {
        MessageBox(read == Read::FileFailed ? Text(kTextOpenFailed) : FormatText(kTextReadFailed, name),
                   MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (!model->Validate())
        return nullptr;
    // The list gets the same raw pointer that is returned. A model that fails earlier is destroyed
    // by its unique_ptr and does not reach the list.
    server.ModelList().SetAt(name, model.get());
    return model.release();
}

KvlLookup* LoadLookupDefinition(KvlPVXControlServer& server, const char* name, const char* column)
{
    CMapStringToString lookups;
    CString path;
    if (KvlMdlrApp::Instance().LookupObjects().sources == nullptr || server.ListLookups(lookups) != 0 ||
        !lookups.Lookup(name, path)) {
        MessageBox(FormatText(kTextLookupMissing, name, column), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    auto lookup = std::make_unique<KvlLookup>(name);
    const Read read = ReadDefinition(server, path, *lookup);
    if (read != Read::Done) {
        // A file that cannot be fetched is reported like a missing lookup, with the path in place
        // of the name.
        MessageBox(read == Read::FileFailed ? FormatText(kTextLookupMissing, path, column)
                                            : FormatText(kTextReadFailed, name),
                   MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Handed over without a call to Validate.
    return lookup.release();
}

} // namespace mdlr
