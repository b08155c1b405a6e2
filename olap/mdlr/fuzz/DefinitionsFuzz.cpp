// Model and lookup definitions read from any bytes: the first byte picks the
// kind, the rest is the file. A read either completes or throws an archive
// or file exception; nothing else may happen.
#include "KvlLookup.h"
#include "KvlMdlrApp.h"
#include "KvlModelDefn.h"

#include <KvlSilentModeMgr.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <cstdlib>

namespace {

template <class Definition>
void Read(const uint8_t* data, size_t size)
{
    CMemFile file(1024);
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    Definition definition("Fuzzed");
    try {
        CArchive ar(&file, CArchive::load, 4096);
        definition.Serialize(ar);
        ar.Close();
    } catch (CException* exception) {
        exception->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No data sources: what is read never connects.
    setenv("ODBCINI", "/dev/null", 1);
    setenv("ODBCSYSINI", "/nonexistent", 1);
    KvlMdlrApp::Instance().InitializeApp("Fuzz", 1);
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        Read<KvlModelDefn>(data + 1, size - 1);
    else
        Read<KvlLookup>(data + 1, size - 1);
    KvlSilentModeMgr::Instance()->ClearMessages();
    return 0;
}
