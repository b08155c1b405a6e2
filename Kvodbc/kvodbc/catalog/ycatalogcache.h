// The local catalog cache: SQLTables and SQLColumns results of the server's
// catalog procedures, stored compressed as one sub-file per catalog key in a
// container file shared by every program of the user, with three index
// streams. YCatalogCache holds the stored format, the fill and the row
// access; YColumnsCache and YTablesCache the arguments and keys of each call.
#pragma once

#include "ycatalogserver.h"
#include "ycatalogstore.h"
#include "yrecord.h"
#include "ysearchpattern.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class YCatalogCache {
public:
    static constexpr uint32_t kFormatValue = 2;

    virtual ~YCatalogCache();
    YCatalogCache(const YCatalogCache&) = delete;
    YCatalogCache& operator=(const YCatalogCache&) = delete;

    // Attaches the container file (through hold when it holds it); false when it cannot be opened.
    bool OpenContainer(const std::string& path, uint32_t minimum, uint32_t maximum,
                       const YCatalogContainerHold* hold = nullptr);
    // Attaches a container of this call's own, so that a call the shared
    // container cannot take is answered by the server; nothing is kept.
    bool OpenPrivateContainer(uint32_t minimum, uint32_t maximum);
    // The connection has no container file to open: why, for the message.
    void NoSharedContainer(const std::string& why) { containerFailure_ = why; }
    // Why no container could be had, for the call's message; empty once one is open.
    const std::string& ContainerFailure() const { return containerFailure_; }
    void SetAsync(bool async) { async_ = async; }
    // Runs the fill from its current state: 0 or 1 rows ready, 2 call again, -1 failure.
    int Fill();
    bool Ready() const { return fillState_ == kFilled; }

    virtual int16_t ColumnCount() const;
    virtual bool Locate();
    virtual bool RowFilter(int flags) const;
    // Makes row n (1-based) current, skipping rows the filter refuses; false past the end.
    bool MoveTo(int32_t row);
    // The next row that passes the filter and matches the fetch pattern; false after the last.
    bool FetchNext();
    // The row whose name column equals the name (it becomes current).
    bool FindName(const std::string& name);

    void GetColumnText(int16_t column, std::string& out) const;
    int32_t CopyColumnText(int16_t column, char* buffer, int32_t size) const;
    const YRecord& Record() const { return record_; }
    YRecord& Record() { return record_; }
    int32_t CurrentRow() const { return currentRow_; }
    int32_t RowCount() const { return rowCount_; }
    const std::string& CatalogKey() const { return catalogKey_; }
    const std::vector<YCatalogColumn>& Columns() const { return columns_; }
    // True when the last fill asked the server (false: answered from the stored rows).
    bool AskedServer() const { return askedServer_; }

    void SetQualifier(const char* text, int32_t length);
    void SetOwnerPattern(const char* text, int32_t length);
    void SetTablePattern(const char* text, int32_t length);
    void SetFetchPattern(const std::string& pattern);

    // Closes the catalog sub-file: a new one that is incomplete, or asked to be
    // discarded, is dropped; an existing one stays.
    void Close(bool discard);
    void Release();

protected:
    YCatalogCache(const YCatalogConnection& connection, YCatalogServer* server, int16_t nameColumn1,
                  int16_t nameColumn2, int indexSelector);

    virtual void BuildKey() = 0;
    virtual void TakeRefreshToken() = 0;
    virtual int RunQuery() = 0;
    virtual int ReadReply();
    virtual void IndexKey(std::string& key) const = 0;

    // The key's common start: database, data source, key letter and the result kind.
    std::string KeyPrefix(const char* kind) const;
    // An argument as the key writes it: NULL when absent; a value spelled NULL keeps its backslashes.
    static std::string KeyPart(const YSearchArgument& argument);
    // Columns' texts joined by tabs.
    std::string JoinColumns(std::initializer_list<int16_t> columns) const;
    // Sends the procedure whose name has text id procedureText with the parameters.
    int SendProcedure(int32_t procedureText, const YCatalogServer::Parameters& parameters);
    static void AddParameter(YCatalogServer::Parameters& parameters, int32_t nameText, const std::string& value);
    bool FlagTextPasses(int16_t column, int flags) const;
    bool OwnerDependsOnJob() const;
    void SetToken(const std::string& token);

    YCatalogConnection connection_;
    YCatalogServer* server_;
    YSearchArgument qualifier_, owner_, table_;
    std::string catalogKey_;
    std::string fetchPattern_;
    bool patternQuoted_ = false;
    int16_t matchColumn_ = -1;
    int16_t secondMatchColumn_ = -1;
    int16_t nameColumn1_;
    int16_t nameColumn2_;
    int indexSelector_ = 0;
    int filterFlags_ = 1;
    uint32_t formatValue_ = kFormatValue;
    bool refresh_ = false;
    bool discardOnClose_ = true;
    std::string token_;

private:
    // The fill's steps in order; a step that returns 2 is run again at the next Fill.
    enum FillState : uint32_t {
        kCheckCache, kRunQuery, kCheckAskedEntry, kReadReply, kOpenStore, kFirstFetch, kStoreRows, kFinishFill,
        kFilled
    };
    struct IndexEntry {
        uint32_t position;
        std::string key;
    };

    int RunState();
    int CheckCache();
    int CheckAskedEntry();
    bool StoredEntryIsSound(YCatalogHeader& header);
    int OpenStore();
    bool ConfirmStoredRows();
    bool DescribeFromServer();
    bool ReadDescriptions();
    int FirstFetch();
    int StoreRows();
    void StoreCurrentRow();
    int FinishFill();
    void IndexRow(uint32_t position);
    void AddColumn(const YCatalogColumn& column);
    void AllocateRowBuffers();
    void RowToImage();
    bool ImageToRow(const uint8_t* image);
    bool ReadRow(int32_t row, unsigned stream);
    void KeepCheckedRows(const std::vector<uint32_t> (&lists)[3]);
    bool FindInIndex(int selector, int16_t column, const std::string& name);
    bool FindInServerOrder(const std::string& name);
    bool FindAnywhere(const std::string& name);
    bool NameEquals(int16_t column, const std::string& name, int& comparison) const;
    bool MatchesFetchPattern() const;
    void ClearRows();

    YCatalogStore store_;
    bool containerOpen_ = false;
    std::string containerFailure_;
    bool opened_ = false;
    bool readMode_ = false;
    bool async_ = false;
    bool askedServer_ = false;
    int lastFetchResult_ = 0;
    uint32_t fillState_ = kCheckCache;
    // The stored result whose token the server was asked to confirm is
    // checked while the server answers (checkPending_); one the check found
    // damaged is asked for again in full if the server confirms it.
    bool checkPending_ = false;
    bool askAgainIfConfirmed_ = false;
    int32_t currentRow_ = 0;
    int32_t rowCount_ = 0;
    uint32_t writtenAt_ = 0;
    std::vector<YCatalogColumn> columns_;
    // The descriptions read by the check of a stored result, kept for the
    // rows answered from it; ClearRows drops them.
    bool descriptionsHeld_ = false;
    // The rows that check read, compressed as stored and in the server's
    // order (row n's bytes from checkedStarts_[n - 1] to checkedStarts_[n]),
    // and each index stream's rows as places among them: rows answered from
    // the stored result are expanded from here instead of read again. Kept
    // compressed: the images of a short list are tens of kilobytes of blank
    // padding, whose fresh pages a new process pays for one fault each.
    // None for a result past kMostCheckedBytes; ClearRows drops them.
    std::vector<uint8_t> checkedRows_;
    std::vector<uint32_t> checkedStarts_;
    std::vector<uint32_t> checkedOrder_[3];
    YRecord record_;
    std::vector<uint8_t> rowImage_;
    std::vector<uint8_t> compressed_;
    std::vector<uint32_t> insertionOrder_;
    std::vector<IndexEntry> sortedLists_[2];
};

// SQLColumns from the cache: columns 4 and 32 are the match and name columns.
class YColumnsCache : public YCatalogCache {
public:
    YColumnsCache(const YCatalogConnection& connection, YCatalogServer* server);
    ~YColumnsCache() override;

    void SetSearchArgs(const char* qualifier, int32_t qualifierLength, const char* owner, int32_t ownerLength,
                       const char* table, int32_t tableLength, const char* column, int32_t columnLength);
    void SetColumnPattern(const char* text, int32_t length);

    int16_t ColumnCount() const override;
    bool RowFilter(int flags) const override;

protected:
    void BuildKey() override;
    void TakeRefreshToken() override;
    int RunQuery() override;
    void IndexKey(std::string& key) const override;

private:
    YSearchArgument column_;
};

// SQLTables from the cache: the listing of qualifiers, owners, table types or tables.
class YTablesCache : public YCatalogCache {
public:
    YTablesCache(const YCatalogConnection& connection, YCatalogServer* server);
    ~YTablesCache() override;

    void SetSearchArgs(const char* qualifier, int32_t qualifierLength, const char* owner, int32_t ownerLength,
                       const char* table, int32_t tableLength, const char* types, int32_t typesLength);
    void SetTableTypes(const char* text, int32_t length);
    const std::string& TableTypes() const { return types_; }

    int16_t ColumnCount() const override;
    bool Locate() override;
    bool RowFilter(int flags) const override;

protected:
    void BuildKey() override;
    void TakeRefreshToken() override;
    int RunQuery() override;
    void IndexKey(std::string& key) const override;

private:
    std::string types_;
};
