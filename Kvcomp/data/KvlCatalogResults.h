#pragma once
// Result sets that each run one catalog procedure of the server, with a
// fixed statement, sort column and cache-handle column. Arguments go in as
// quoted literals (their quotes doubled), or NULL when absent.
#include "KvlSubFileResults.h"

class KvlCatalogResults
{
public:
    KvlSubFileResults m_Results;

protected:
    KvlCatalogResults(const KvlDatabase& database, int sortColumn, int cacheHandleColumn, int growSize);
    ~KvlCatalogResults();
    // The validation form: the statement with the cache handle as one more argument.
    static CString ValidationQuery(const CString& statement);
};

class KvlQualifierResults : public KvlCatalogResults
{
public:
    explicit KvlQualifierResults(const KvlDatabase& database);
    BOOL Load(const char* a, const char* b);
};

class KvlOwnerResults : public KvlCatalogResults
{
public:
    explicit KvlOwnerResults(const KvlDatabase& database);
    BOOL Load(const char* a, const char* b, const char* c);
};

class KvlTableResults : public KvlCatalogResults
{
public:
    explicit KvlTableResults(const KvlDatabase& database);
    BOOL Load(const char* a, const char* b, const char* c, const char* d, const char* e);
};

class KvlColumnResults : public KvlCatalogResults
{
public:
    explicit KvlColumnResults(const KvlDatabase& database);
    BOOL Load(const char* a, const char* b, const char* c, const char* d, const char* e);
};

class KvlProfileResults : public KvlCatalogResults
{
public:
    explicit KvlProfileResults(const KvlDatabase& database);
    BOOL Load(const char* a, const char* b, const char* c, const char* d, BOOL flag);
};
