/*
 * Holds the cache file settings as static members, so one set serves all KvlSubFileResults objects
 * of the program. Where a setter takes two values, the first is for the cache file and the second
 * for the temporary one.
 */
#include "KvlSubFileResults.h"

#include <QCoreApplication>

CString KvlSubFileResults::m_strCacheDirectory;
CString KvlSubFileResults::m_strCacheFileName("KVADM32.KVL");
CString KvlSubFileResults::m_strTempCacheFileName("KVTMP32.KVL");
long KvlSubFileResults::m_CacheMinSize = 0;
long KvlSubFileResults::m_TempCacheMinSize = 0;
long KvlSubFileResults::m_CacheMaxSize = 10000000;
long KvlSubFileResults::m_TempCacheMaxSize = 10000000;

void KvlSetSubFileCacheDirectory(const char* directory)
{
    // The stored folder ends in a slash so that a file name can follow directly: "/tmp/kv" becomes
    // "/tmp/kv/", and "/tmp/kv/" stays.
    CString folder(directory != nullptr ? directory : "");
    // An empty folder stays the current one rather than the file system's root.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/')
        folder += '/';
    KvlSubFileResults::m_strCacheDirectory = folder;
}

void KvlGetCurrentSubFileCacheDirectory(CString& directory)
{
    directory = KvlSubFileResults::m_strCacheDirectory;
}

void KvlGetDefaultSubFileCacheDirectory(CString& directory)
{
    directory.Empty();
    // Qt knows the program's folder only once an application object exists; until then the answer
    // is empty.
    if (QCoreApplication::instance() == nullptr)
        return;
    // Only reports the folder; it takes effect when passed to KvlSetSubFileCacheDirectory.
    directory = QCoreApplication::applicationDirPath().toLocal8Bit().constData();
    directory += '/';
}

void KvlSetSubFileCacheNames(const char* name, const char* temporaryName)
{
    KvlSubFileResults::m_strCacheFileName = name;
    KvlSubFileResults::m_strTempCacheFileName = temporaryName;
}

void KvlSetSubFileCacheMinSize(long size, long temporarySize)
{
    KvlSubFileResults::m_CacheMinSize = size;
    KvlSubFileResults::m_TempCacheMinSize = temporarySize;
}

void KvlSetSubFileCacheMaxSize(long size, long temporarySize)
{
    KvlSubFileResults::m_CacheMaxSize = size;
    KvlSubFileResults::m_TempCacheMaxSize = temporarySize;
}
