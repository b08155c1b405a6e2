// DulOdbcDataSource: the administration options, read from the default
// user's temporary connection (the own driver's settings for that user).
#include "DulOdbcDataSource.h"

#include "DulConnection.h"
#include "DulConnectionMgr.h"

// Reads the administration options through two helpers that take a pointer to a DulConnection
// accessor, get the default user's temporary connection and call the accessor on it. The public
// methods only choose the accessor. The helpers differ on failure: the flag helper leaves the
// answer untouched, the text helper empties it, and both return the connection's status. Because
// the template's body stands here and not in the header, its uses belong in this file, after it.
template <class Flag>
DataEngineReturnStatus DulOdbcDataSource::AdminBoolOption(Flag (DulConnection::*accessor)() const, int& answer)
{
    DulConnection* connection = nullptr;
    const DataEngineReturnStatus status = GetTemporaryConnection(connection);
    // The accessor runs only on a success, since the connection pointer may still be null
    // otherwise. Flag can be any type that converts to int, such as bool.
    if (DulSucceeded(status))
        answer = (connection->*accessor)();
    return status;
}

// Needs no template, since the text accessors it serves share one signature.
DataEngineReturnStatus DulOdbcDataSource::AdminStringOption(const CString& (DulConnection::*accessor)() const,
                                                            CString& answer)
{
    DulConnection* connection = nullptr;
    const DataEngineReturnStatus status = GetTemporaryConnection(connection);
    // The accessor returns a reference into the connection; the assignment gives the caller its
    // own text.
    if (DulSucceeded(status))
        answer = (connection->*accessor)();
    else
        answer.Empty();
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::AdminEnabled(int& answer)
{
    return AdminBoolOption(&DulConnection::AdminEnabled, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowBatchQuery(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowBatchQuery, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowInteractiveQuery(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowInteractiveQuery, answer);
}

DataEngineReturnStatus DulOdbcDataSource::RunTimeAccessOnly(int& answer)
{
    return AdminBoolOption(&DulConnection::RunTimeAccessOnly, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowViewDataSource(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowViewDataSource, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowBatchResultsToFile(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowBatchResultsToFile, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowDataToBeSavedToPcFile(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowDataToBeSavedToPcFile, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowDataToBePrinted(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowDataToBePrinted, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowViewerOfChoice(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowViewerOfChoice, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowDataToBeLinked(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowDataToBeLinked, answer);
}

DataEngineReturnStatus DulOdbcDataSource::AllowSaveDataView(int& answer)
{
    return AdminBoolOption(&DulConnection::AllowSaveDataView, answer);
}

DataEngineReturnStatus DulOdbcDataSource::BatchResultsCollection(CString& answer)
{
    return AdminStringOption(&DulConnection::BatchResultsCollection, answer);
}

DataEngineReturnStatus DulOdbcDataSource::BatchJobDescriptionObjectName(CString& answer)
{
    return AdminStringOption(&DulConnection::BatchJobDescriptionObjectName, answer);
}

DataEngineReturnStatus DulOdbcDataSource::BatchJobDescriptionLibraryName(CString& answer)
{
    return AdminStringOption(&DulConnection::BatchJobDescriptionLibraryName, answer);
}

// The language of the default user, whichever user the caller is working for.
DataEngineReturnStatus DulOdbcDataSource::UserLanguageId(CString& answer)
{
    return AdminStringOption(&DulConnection::UserLanguageId, answer);
}

DataEngineReturnStatus DulOdbcDataSource::BatchResultsAuthority(CString& answer)
{
    return AdminStringOption(&DulConnection::BatchResultsAuthority, answer);
}

DataEngineReturnStatus DulOdbcDataSource::HostLibrary(CString& answer)
{
    return AdminStringOption(&DulConnection::HostLibrary, answer);
}

// Not an administration option, but fetched the same way, so a failure empties version.
DataEngineReturnStatus DulOdbcDataSource::DBMSVersion(CString& version)
{
    return AdminStringOption(&DulConnection::DBMSVersion, version);
}

int DulOdbcDataSource::IsErpDataSource() const
{
    DulConnection* connection = nullptr;
    // The cast is needed because getting a connection is not const: it may record an error in
    // m_error. The data source must therefore not be a truly const object.
    auto* self = const_cast<DulOdbcDataSource*>(this);
    return DulSucceeded(self->GetTemporaryConnection(connection)) ? connection->IsErpDataSource() : 0;
}
