// The export's message texts: loaded by id from the calling program's own
// string table, their "%1" ... "%9" replaced by the arguments.
#pragma once

#include <mfc/CString.h>

#include <initializer_list>

// Message ids of the export (texts in the caller's string table).
enum KvlExportMessage : unsigned {
    kvlMsgInfoHeader = 61447,
    kvlMsgErrorHeader = 61448,
    kvlMsgTimeFormat = 61449,
    kvlMsgSourcePreferred = 61450,
    kvlMsgSourceOther = 61451,
    kvlMsgNoSource = 61452,
    kvlMsgSet = 61453,
    kvlMsgDefinition = 61454,
    kvlMsgSourceTable = 61455,
    kvlMsgTargetTable = 61456,
    kvlMsgOlapStep = 61457,
    kvlMsgReadFailed = 61458,
    kvlMsgWriteFailed = 61459,
    kvlMsgHeaderWritten = 61462,
    kvlMsgUnknownToken = 61463,
    kvlMsgAgentSiteWritten = 61464,
    kvlMsgAgentSiteDescription = 61465,
    kvlMsgProgramAgentSiteWritten = 61466,
    kvlMsgSourceDatabaseName = 61467,
    kvlMsgWarehouseDatabaseName = 61468,
    kvlMsgSubjectAreaTag = 61469,
    kvlMsgBusinessViewTag = 61470,
    kvlMsgImportStarting = 61473,
    kvlMsgImportDone = 61474,
    kvlMsgImportFailed = 61475,
    kvlMsgSourceDatabase = 61477,
    kvlMsgSourceTableWritten = 61478,
    kvlMsgWarehouseDatabase = 61479,
    kvlMsgWarehouseTable = 61480,
    kvlMsgSubjectArea = 61481,
    kvlMsgBusinessView = 61482,
    kvlMsgInputTable = 61483,
    kvlMsgOutputTable = 61484,
    kvlMsgProgramInstance = 61485,
    kvlMsgPostCascade = 61486,
    kvlMsgCancelled = 61488,
    kvlMsgNoOborg = 61489,
    kvlMsgOlapStepName = 61490,
    kvlMsgSummaryRow = 61493,
};

// The text of id with its place holders filled; empty when the caller has none.
CString KvlExportText(unsigned id, std::initializer_list<CString> arguments = {});
// Replaces "%1" ... "%9" in text by the arguments; other "%" stay.
CString KvlFillArguments(const CString& text, std::initializer_list<CString> arguments);
