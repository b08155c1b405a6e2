#pragma once
// A container file of many named sub-files, shared by every process of the
// user. An object attaches to one container, then opens one sub-file at a
// time and reads and writes it like a file. All attached objects, in every
// process, share one copy of the header, page table and directory in a
// shared heap; the last one to detach writes them back. The format itself
// is the container library's DulSubFileCore; this is its CFile face.
#include "KvlFile.h"

#include <memory>

class DulSubFileCore;

class DulSubFile : public KvlFile
{
public:
    DulSubFile();
    // Attached; raises a file exception when the container cannot be attached.
    DulSubFile(LPCTSTR path, unsigned long minSize, unsigned long maxSize);
    // Attached and the sub-file opened; raises a file exception on failure.
    DulSubFile(LPCTSTR path, LPCTSTR name, UINT flags, unsigned long minSize, unsigned long maxSize);
    ~DulSubFile() override;

    // Sizes in bytes, 0 for the defaults.
    BOOL AttachSource(LPCTSTR path, unsigned long minSize, unsigned long maxSize, CFileException* e);
    void DetachSource();
    BOOL IsAttached() const;
    void SetRemoveOnDetach(BOOL remove);
    BOOL IsRemoveOnDetach() const;
    // A container of sub-files thrown away on close: its writes are never
    // forced to the disk. Set before attaching.
    void SetTemporary(BOOL temporary);

    // flags: CFile::modeRead, modeWrite, modeReadWrite, with modeCreate to make a new one.
    BOOL Open(LPCTSTR name, UINT flags, CFileException* e = nullptr) override;
    void Close() override;
    // Closes; a sub-file this object created is thrown away instead of stored.
    virtual void CloseWithDiscard();
    BOOL Remove(LPCTSTR name);
    BOOL GetStatus(CFileStatus& status) const;
    BOOL GetStatus(LPCTSTR name, CFileStatus& status);
    // Puts a sub-file being created into the directory at once.
    void UpdateDirectory();

    // Works on index stream 1 to 3 of the parent's open sub-file.
    BOOL AttachIndex(DulSubFile* parent, UINT stream, CFileException* e);
    void DetachIndex();

    // Holds the open sub-file's lock across several calls of this thread.
    void Lock();
    void Unlock();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    virtual void SeekToBegin();
    virtual DWORD SeekToEnd();
    DWORD GetLength() const override;
    DWORD GetPosition() const override;
    void SetLength(DWORD dwNewLen) override;
    void Flush() override;

    // Not supported by a sub-file: each raises fileNotFound.
    CFile* Duplicate() const override;
    void LockRange(DWORD dwPos, DWORD dwCount) override;
    void UnlockRange(DWORD dwPos, DWORD dwCount) override;
    void Abort() override;
    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static void SetStatus(LPCTSTR name, const CFileStatus& status);

private:
    // Runs a call of the container and raises its errors as file or memory exceptions.
    template <class Call> auto Guarded(Call call) const -> decltype(call());

    std::unique_ptr<DulSubFileCore> m_core;
};
