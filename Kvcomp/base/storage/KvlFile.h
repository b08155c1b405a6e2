#pragma once
// A CFile whose contents can be scrambled with a key stream made from a
// password (the container library's DulScramble). Objects of the same password
// and key length share one key; all scrambled writes of the process go
// through one staging buffer.
#include <mfc/afx.h>

#include <vector>

class KvlFile : public CFile
{
public:
    KvlFile();
    explicit KvlFile(int hFile);
    KvlFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    KvlFile(UINT bufferSize, LPCTSTR password, int keyLength);
    ~KvlFile() override;

    virtual void SetPassword(LPCTSTR password, UINT keyLength);
    virtual const CString& GetPassword() const;
    // Grows the process-wide staging buffer to at least size bytes.
    virtual void SetBufferSize(UINT size);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;

    BOOL IsScrambled() const { return !m_password.IsEmpty() && m_keyLength != 0; }

    // The key stream in its first n bytes, then the n-byte area it was grown in.
    struct Key {
        int references = 0;
        std::vector<char> block;
    };

protected:

    void InitEncrypt();
    // Scrambles or unscrambles count bytes; the key stream starts at 0 each call.
    void Encrypt(const char* from, char* to, UINT count) const;
    void Unencrypt(const char* from, char* to, UINT count) const { Encrypt(from, to, count); }

private:
    void InitDataMember();
    void DeleteKey();
    // Scrambles whole words from key word firstWord on; returns the next word.
    UINT EncryptWords(const char* from, char* to, UINT words, UINT firstWord) const;
    void EncryptTail(const char* from, char* to, UINT count, UINT nextWord) const;

    CString m_password;
    Key* m_key;
    int m_keyLength;
};
