// DulSubFile: the class library's file face of the container library's
// DulSubFileCore. Container errors become file and memory exceptions here.
#include "DulSubFile.h"

#include <kvsubfile/DulSubFileCore.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Does nothing for a null target, so AttachSource, Open and AttachIndex can hand on a caller's e
// untested. The path is copied into the exception's own string and so outlives the container
// error.
void CopyError(const DulSubFileError& from, CFileException* to)
{
    if (!to)
        return;
    to->m_cause = from.cause;
    to->m_lOsError = from.osError;
    to->m_strFileName = from.path.c_str();
}

} // namespace

// The return type follows the callable, so one wrapper serves calls that give a value and calls
// that give none. Both handlers end in a throw that does not come back, so no return is needed
// after them. Exceptions of other types pass through unchanged.
template <class Call> auto DulSubFile::Guarded(Call call) const -> decltype(call())
{
    try {
        return call();
    } catch (const DulSubFileError& error) {
        AfxThrowFileException(error.cause, error.osError, error.path.c_str());
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

// Creating the core inside Guarded turns a failed allocation into a memory exception. The other
// constructors delegate here, so m_core is set before their bodies run.
DulSubFile::DulSubFile()
{
    Guarded([this] { m_core = std::make_unique<DulSubFileCore>(); });
}

DulSubFile::DulSubFile(LPCTSTR path, unsigned long minSize, unsigned long maxSize) : DulSubFile()
{
    // Because this constructor delegates, the object counts as built once its body runs; a throw
    // from here still runs the destructor and releases m_core.
    CFileException e;
    if (!AttachSource(path, minSize, maxSize, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

DulSubFile::DulSubFile(LPCTSTR path, LPCTSTR name, UINT flags, unsigned long minSize, unsigned long maxSize)
    : DulSubFile()
{
    CFileException e;
    // Open is tried only after the attach has succeeded, so e describes whichever step failed.
    // DetachSource runs after either failure, while the local e keeps the cause for the throw.
    if (!AttachSource(path, minSize, maxSize, &e) || !Open(name, flags, &e)) {
        DetachSource();
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
    }
}

// Defined here because the header only declares DulSubFileCore, and unique_ptr needs the complete
// type to delete it.
DulSubFile::~DulSubFile() = default;

// Failure comes out in two ways: what the core reports through error gives FALSE and fills e,
// while what it throws leaves as an exception even when e was passed. Open and AttachIndex work
// alike.
BOOL DulSubFile::AttachSource(LPCTSTR path, unsigned long minSize, unsigned long maxSize, CFileException* e)
{
    DulSubFileError error;
    const bool attached = Guarded([&] { return m_core->AttachSource(path, minSize, maxSize, &error); });
    if (!attached)
        CopyError(error, e);
    return attached;
}

void DulSubFile::DetachSource()
{
    Guarded([this] { m_core->DetachSource(); });
}

BOOL DulSubFile::IsAttached() const
{
    return m_core->IsAttached();
}

void DulSubFile::SetRemoveOnDetach(BOOL remove)
{
    m_core->SetRemoveOnDetach(remove != FALSE);
}

BOOL DulSubFile::IsRemoveOnDetach() const
{
    return m_core->IsRemoveOnDetach();
}

void DulSubFile::SetTemporary(BOOL temporary)
{
    m_core->SetTemporary(temporary != FALSE);
}

BOOL DulSubFile::Open(LPCTSTR name, UINT flags, CFileException* e)
{
    DulSubFileError error;
    const bool opened = Guarded([&] { return m_core->Open(name, flags, &error); });
    if (!opened)
        CopyError(error, e);
    return opened;
}

void DulSubFile::Close()
{
    Guarded([this] { m_core->Close(); });
}

void DulSubFile::CloseWithDiscard()
{
    Guarded([this] { m_core->CloseWithDiscard(); });
}

BOOL DulSubFile::Remove(LPCTSTR name)
{
    return Guarded([&] { return m_core->Remove(name); });
}

static void FillStatus(const DulSubFileStatus& from, CFileStatus& status)
{
    status.m_ctime = CTime(static_cast<time_t>(from.created));
    status.m_mtime = CTime(static_cast<time_t>(from.lastUse));
    status.m_atime = status.m_mtime;
    status.m_size = static_cast<LONG>(from.size);
    status.m_attribute = 0;
    // strncpy adds no terminator when the path fills its space, so the last byte is set by hand.
    // With a 260-byte array, at most 259 characters are copied and byte 259 is the zero.
    std::strncpy(status.m_szFullName, from.path.c_str(), sizeof status.m_szFullName - 1);
    status.m_szFullName[sizeof status.m_szFullName - 1] = '\0';
}

BOOL DulSubFile::GetStatus(CFileStatus& status) const
{
    DulSubFileStatus found;
    // The result goes to a local first, so the caller's status stays untouched when FALSE is
    // returned.
    if (!m_core->GetStatus(found))
        return FALSE;
    FillStatus(found, status);
    return TRUE;
}

BOOL DulSubFile::GetStatus(LPCTSTR name, CFileStatus& status)
{
    DulSubFileStatus found;
    if (!Guarded([&] { return m_core->GetStatus(name, found); }))
        return FALSE;
    FillStatus(found, status);
    return TRUE;
}

void DulSubFile::UpdateDirectory()
{
    Guarded([this] { m_core->UpdateDirectory(); });
}

BOOL DulSubFile::AttachIndex(DulSubFile* parent, UINT stream, CFileException* e)
{
    DulSubFileError error;
    DulSubFileCore* parentCore = parent ? parent->m_core.get() : nullptr;
    const bool attached = Guarded([&] { return m_core->AttachIndex(parentCore, stream, &error); });
    if (!attached)
        CopyError(error, e);
    return attached;
}

void DulSubFile::DetachIndex()
{
    Guarded([this] { m_core->DetachIndex(); });
}

void DulSubFile::Lock()
{
    m_core->Lock();
}

void DulSubFile::Unlock()
{
    m_core->Unlock();
}

UINT DulSubFile::Read(void* lpBuf, UINT nCount)
{
    return Guarded([&] { return m_core->Read(lpBuf, nCount); });
}

void DulSubFile::Write(const void* lpBuf, UINT nCount)
{
    Guarded([&] { m_core->Write(lpBuf, nCount); });
}

LONG DulSubFile::Seek(LONG lOff, UINT nFrom)
{
    return static_cast<LONG>(Guarded([&] { return m_core->Seek(lOff, nFrom); }));
}

void DulSubFile::SeekToBegin()
{
    Guarded([this] { m_core->SeekToBegin(); });
}

DWORD DulSubFile::SeekToEnd()
{
    return Guarded([this] { return m_core->SeekToEnd(); });
}

DWORD DulSubFile::GetLength() const
{
    return Guarded([this] { return m_core->GetLength(); });
}

DWORD DulSubFile::GetPosition() const
{
    return Guarded([this] { return m_core->GetPosition(); });
}

void DulSubFile::SetLength(DWORD dwNewLen)
{
    Guarded([&] { m_core->SetLength(dwNewLen); });
}

void DulSubFile::Flush()
{
    Guarded([this] { m_core->Flush(); });
}

// Needs no return statement, since the throw never comes back.
CFile* DulSubFile::Duplicate() const
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_core->ContainerPath().c_str());
}

void DulSubFile::LockRange(DWORD, DWORD)
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_core->ContainerPath().c_str());
}

void DulSubFile::UnlockRange(DWORD, DWORD)
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_core->ContainerPath().c_str());
}

void DulSubFile::Abort()
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_core->ContainerPath().c_str());
}

// Static, so there is no object to take a container path from; the exception carries the cause
// alone.
void DulSubFile::Rename(LPCTSTR, LPCTSTR)
{
    AfxThrowFileException(CFileException::fileNotFound);
}

void DulSubFile::SetStatus(LPCTSTR, const CFileStatus&)
{
    AfxThrowFileException(CFileException::fileNotFound);
}
