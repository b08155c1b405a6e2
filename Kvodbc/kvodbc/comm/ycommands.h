// The host command catalogue: one class per kind of request, holding the
// request's inputs and writing its body. Header, sending and the reply are
// the base's.
#pragma once

#include "ycmdobject.h"
#include "ysprocparm.h"

class YDescriptorArea;
class YField;

// Prepare (kind 2, or 19 for a query) and parse tree (kind 26).
class YCmdPrepare : public YCmdObject {
public:
    YCmdPrepare(YCmdEnvironment* environment, YComm* conversation, uint16_t kind = 2);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint16_t statementOption = 0;
    YString statementText;
    // Entries of 10 bytes and the tree bytes; freed after sending.
    std::vector<uint8_t> entries;
    std::vector<uint8_t> tree;
    uint16_t EntryCount() const { return static_cast<uint16_t>(entries.size() / 10); }

protected:
    void WriteTextEntriesAndTree(RequestBody& body, size_t baseLength);
};

class YCmdParseTree : public YCmdPrepare {
public:
    YCmdParseTree(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
};

// Set result descriptor (kind 4) and open cursor (kind 20).
class YCmdSetDulDA : public YCmdObject {
public:
    YCmdSetDulDA(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint16_t statementNumber = 0;
    uint16_t fieldCount = 0;
    const YDescriptorArea* area = nullptr;
};

class YCmdOpenCsr : public YCmdObject {
public:
    YCmdOpenCsr(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint16_t cursorNumber = 0;
    uint16_t fieldCount = 0;  // 0: all fields
    const YDescriptorArea* area = nullptr;
    YRecord* parameters = nullptr;
};

// Fetch one row (kind 5) or several (kind 21).
class YCmdFetch : public YCmdObject {
public:
    YCmdFetch(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint16_t cursorNumber = 0;
    uint32_t rowCount = 1;
    uint16_t option = 0;
    YRecord* fetchRecord = nullptr;

protected:
    YRecord* RowTarget(uint16_t itemKind) override;
    void ForgetRows() override;
};

// Execute with a block of parameter rows (kind 6).
class YCmdExecute : public YCmdObject {
public:
    YCmdExecute(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint16_t statementNumber = 0;
    YRecord* parameterRows = nullptr;  // rows built with AppendRow; emptied after sending
};

// Commit (7), rollback (8) and close cursor (22): one u16 after the header.
class YCmdCommit : public YCmdObject {
public:
    YCmdCommit(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
    uint16_t value = 1;
};

class YCmdRollback : public YCmdObject {
public:
    YCmdRollback(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
    uint16_t value = 1;
};

class YCmdCloseCsr : public YCmdObject {
public:
    YCmdCloseCsr(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
    uint16_t cursorNumber = 0;
};

// Set value (kind 10) and get value (kind 14).
class YCmdSetValue : public YCmdObject {
public:
    YCmdSetValue(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    YString name;
    const YField* value = nullptr;
};

class YCmdGetValue : public YCmdObject {
public:
    YCmdGetValue(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    YString name;
};

// Stored procedures: kind 12, and kinds 24 and 28 with an option word first.
class YCmdStoredProc : public YCmdObject {
public:
    YCmdStoredProc(YCmdEnvironment* environment, YComm* conversation);
    ~YCmdStoredProc() override;
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    // Values are texts as they stand; null only through AddNullParameter.
    bool AddParameter(const char* name, const char* value);
    bool AddParameter(const YString& name, const YString& value);
    bool AddNullParameter(const char* name);
    uint16_t ParameterCount() const { return parameters_.Count(); }

    YString database;
    YString collection;
    YString procedure;

protected:
    YCmdStoredProc(YCmdEnvironment* environment, YComm* conversation, uint16_t kind, const char* procedureText,
                   uint16_t option);
    bool hasOption_ = false;
    uint16_t option_ = 0;

private:
    bool Keep(YSProcParm* parameter);

    YList parameters_;
};

class YCmdExtStoredProc : public YCmdStoredProc {
public:
    YCmdExtStoredProc(YCmdEnvironment* environment, YComm* conversation, const char* procedureText, uint16_t option);
    YCmdExtStoredProc(YCmdEnvironment* environment, YComm* conversation, const YString& procedureText,
                      uint16_t option);
    Y_DECLARE_CLASS();
};

class YCmdPrepareStoredProc : public YCmdStoredProc {
public:
    YCmdPrepareStoredProc(YCmdEnvironment* environment, YComm* conversation, const char* procedureText,
                          uint16_t option);
    Y_DECLARE_CLASS();
};

// Connect to a database (kind 13): three texts.
class YCmdConnect : public YCmdObject {
public:
    YCmdConnect(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    YString database;
    YString user;
    YString password;
};

// Sign-on and re-initialise (kind 15).
class YCmdInitialize : public YCmdObject {
public:
    YCmdInitialize(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint32_t flagWord = 0;
    uint16_t updateSwitch = 0;
    YString applicationName;
    YString applicationVersion;
    YString user;
    YString password;
    YString workstationId;
    YString clientText;
    YString newPassword;
};

// Translation table (kind 17).
class YCmdGetXLTbl : public YCmdObject {
public:
    YCmdGetXLTbl(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    uint16_t sourceCodePage = 0;
    uint16_t targetCodePage = 0;
};

// Host command (kind 18); keeps the result text of the reply.
class YCmdCommand : public YCmdObject {
public:
    YCmdCommand(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
    int32_t ReadItem(int32_t remaining) override;

    YString commandText;
    YString resultText;
};

// Reset a connection parked for reuse (kind 27): the header alone.
class YCmdResetCnct : public YCmdObject {
public:
    YCmdResetCnct(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
};

// End a server job (kind 29).
class YCmdEndJob : public YCmdObject {
public:
    YCmdEndJob(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;

    YString jobName;  // the 26-character qualified job name of the sign-on
    bool immediate = false;
};

// Reads the reply of a request sent earlier with a deferred reply.
class YCmdResults : public YCmdObject {
public:
    YCmdResults(YCmdEnvironment* environment, YComm* conversation);
    Y_DECLARE_CLASS();
    void Execute(YLog* log) override;
    int32_t ReadItem(int32_t remaining) override;

    YRecord* resultRecord = nullptr;
    YString resultText;

protected:
    YRecord* RowTarget(uint16_t itemKind) override;
    void ForgetRows() override;
};
