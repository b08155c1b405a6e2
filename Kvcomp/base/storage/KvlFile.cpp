/*
 * Scrambles data with a key made from a password as it is written to a file, and turns it back as
 * it is read; without scrambling, data passes straight to CFile. SetPassword must come before the
 * reads and writes it is to affect. Objects with the same password and key length share one
 * counted key. One process-wide lock guards the key table, the object count and the staging buffer
 * in which writes are scrambled, so the caller's data is never altered.
 */
#include "KvlFile.h"

#include <kvsubfile/DulScramble.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// State shared by every KvlFile object of the process.
struct SharedState {
    // Not recursive: a method holding it must not call another that takes it, such as DeleteKey or
    // SetBufferSize.
    std::mutex lock;
    int objectCount = 0;
    // Keys by password and key length: a password used with another length
    // gets a key of its own instead of one too short for it.
    std::map<std::pair<std::string, int>, KvlFile::Key*> keys;
    std::vector<char> staging;
};

SharedState& Shared()
{
    static SharedState* state = new SharedState; // lives as long as any file may
    return *state;
}

constexpr UINT kMinimumKeyLength = 4; // one key word

} // namespace

KvlFile::KvlFile()
{
    InitDataMember();
}

KvlFile::KvlFile(int hFile) : CFile(hFile)
{
    InitDataMember();
}

KvlFile::KvlFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile(lpszFileName, nOpenFlags)
{
    InitDataMember();
}

KvlFile::KvlFile(UINT bufferSize, LPCTSTR password, int keyLength)
{
    InitDataMember();
    SetBufferSize(bufferSize);
    SetPassword(password, static_cast<UINT>(keyLength));
}

// Every constructor calls this once, to match the single decrement in the destructor.
void KvlFile::InitDataMember()
{
    m_key = nullptr;
    m_keyLength = 0;
    std::lock_guard guard(Shared().lock);
    Shared().objectCount += 1;
}

KvlFile::~KvlFile()
{
    // Must run before the lock is taken below, because DeleteKey takes the same lock.
    DeleteKey();
    SharedState& shared = Shared();
    std::lock_guard guard(shared.lock);
    if (--shared.objectCount == 0) {
        // Swapping with an empty vector gives the memory back, which clear would not do.
        std::vector<char>().swap(shared.staging);
        for (auto& entry : shared.keys)
            delete entry.second;
        shared.keys.clear();
    }
}

void KvlFile::DeleteKey()
{
    if (!m_key)
        return;
    SharedState& shared = Shared();
    std::lock_guard guard(shared.lock);
    if (--m_key->references == 0) {
        // The table entry is found by the current password and length, so neither may change while
        // a key is held.
        shared.keys.erase({std::string(m_password), m_keyLength});
        delete m_key;
    }
    m_key = nullptr;
}

void KvlFile::SetPassword(LPCTSTR password, UINT keyLength)
{
    // Comes before the new password is stored, since the old one is needed to find the old key in
    // the table.
    DeleteKey();
    m_password = password ? password : "";
    // Zero stays zero, lengths of 1 to 3 become 4, and larger ones are kept.
    m_keyLength = keyLength == 0 ? 0 : static_cast<int>(std::max(keyLength, kMinimumKeyLength));
    if (!IsScrambled())
        return;
    SharedState& shared = Shared();
    std::lock_guard guard(shared.lock);
    // The lookup creates a null slot for a new pair, so a filled slot means that another object
    // already built this key.
    auto& slot = shared.keys[{std::string(m_password), m_keyLength}];
    if (slot) {
        m_key = slot;
        m_key->references += 1;
        return;
    }
    m_key = new Key;
    m_key->references = 1;
    InitEncrypt();
    slot = m_key;
}

const CString& KvlFile::GetPassword() const
{
    return m_password;
}

void KvlFile::SetBufferSize(UINT size)
{
    SharedState& shared = Shared();
    std::lock_guard guard(shared.lock);
    // The buffer only grows, because all objects share it and another may have asked for the
    // larger size.
    if (size > shared.staging.size())
        std::vector<char>(size).swap(shared.staging);
}

UINT KvlFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    const UINT read = CFile::Read(lpBuf, nCount);
    // Only the bytes actually read are turned back, in place in the caller's buffer.
    if (IsScrambled())
        Unencrypt(static_cast<const char*>(lpBuf), static_cast<char*>(lpBuf), read);
    return read;
}

void KvlFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (!IsScrambled()) {
        CFile::Write(lpBuf, nCount);
        return;
    }
    SharedState& shared = Shared();
    // Held across the file writes too, since the staging buffer must not be refilled before its
    // contents are out.
    std::lock_guard guard(shared.lock);
    // A buffer under 4 bytes would make pieceSize 0, and the loop below would never end.
    if (shared.staging.size() < kMinimumKeyLength)
        std::vector<char>(4096).swap(shared.staging);
    // A write larger than the staging buffer goes out in pieces whose key
    // stream runs on, so the file holds what one scrambled piece would hold.
    const UINT pieceSize = static_cast<UINT>(shared.staging.size()) & ~3u;
    const char* from = static_cast<const char*>(lpBuf);
    // Each call starts again at word 0, so the stored bytes depend on where a call begins in the
    // data, not on the file position.
    UINT word = 0;
    while (nCount > pieceSize) {
        word = EncryptWords(from, shared.staging.data(), pieceSize / 4, word);
        CFile::Write(shared.staging.data(), pieceSize);
        from += pieceSize;
        nCount -= pieceSize;
    }
    // With a 4096-byte buffer, 10001 bytes go out as two full pieces and a rest of 1809: 452 whole
    // words, then 1 tail byte at offset 1808.
    word = EncryptWords(from, shared.staging.data(), nCount / 4, word);
    EncryptTail(from + nCount / 4 * 4, shared.staging.data() + nCount / 4 * 4, nCount % 4, word);
    CFile::Write(shared.staging.data(), nCount);
}

void KvlFile::InitEncrypt()
{
    DulScramble::BuildKey(std::string(m_password), static_cast<UINT>(m_keyLength), m_key->block);
}

UINT KvlFile::EncryptWords(const char* from, char* to, UINT words, UINT firstWord) const
{
    return DulScramble::EncryptWords(m_key->block.data(), static_cast<UINT>(m_keyLength), from, to, words, firstWord);
}

void KvlFile::EncryptTail(const char* from, char* to, UINT count, UINT nextWord) const
{
    DulScramble::EncryptTail(m_key->block.data(), static_cast<UINT>(m_keyLength), from, to, count, nextWord);
}

void KvlFile::Encrypt(const char* from, char* to, UINT count) const
{
    DulScramble::Encrypt(m_key->block.data(), static_cast<UINT>(m_keyLength), from, to, count);
}
