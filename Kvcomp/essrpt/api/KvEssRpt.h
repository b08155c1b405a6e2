/* The C interface of the OLAP report library KVESSRPT.so: contexts, report
 * definitions, their checks and runs, result tables and variables. Every text
 * the library hands back goes through the context's callback, once per call,
 * with the user value given to that call. */
#ifndef KV_ESSRPT_H
#define KV_ESSRPT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KV_ESSRPT_BUILD)
/* Marks the functions as exported, so they stay visible to callers even when the library is built
   with hidden symbols by default. */
#define KVESSRPT_API __attribute__((visibility("default")))
#else
#define KVESSRPT_API
#endif

/* The text is valid only during the call; length counts no terminating zero. */
typedef void (*EssRptCallback)(intptr_t user, const char* text, int length);

/* Callers hold pointers to these types and never look inside. The context is a real structure
   within the library. */
typedef struct EssRptContext EssRptContext;
/* This and the next two names are never completed: the library casts such pointers to its own
   classes, so a handle of one kind must not be passed as another. */
typedef struct EssRptReport EssRptReport;
typedef struct EssRptResultSet EssRptResultSet;
typedef struct EssRptVariableList EssRptVariableList;

/* A window is a QWidget* or null; a serialiser is a KvlSerializeSelect* and
 * an element an IDOMElement* of the caller's document. */

KVESSRPT_API int EssRpt_Initialize(EssRptCallback callback, const char* applicationName, EssRptContext** context,
                                   intptr_t user);
/* The return value is 0 in every case and carries no information. */
KVESSRPT_API int EssRpt_Terminate(EssRptContext* context);
/* Returns 1 with a new report, which the caller must delete, or 0 with a null report and a message
   through the callback. Neither pointer may be null. */
KVESSRPT_API int EssRpt_CreateReport(EssRptContext* context, EssRptReport** report, intptr_t user);
KVESSRPT_API EssRptReport* EssRpt_CopyReport(EssRptReport* report);
KVESSRPT_API void EssRpt_ReactivateReport(EssRptReport* report, void* window);
/* Accepts null. List handles taken from the report end with it. */
KVESSRPT_API void EssRpt_DeleteReport(EssRptReport* report);

/* This and the next three answer 1 or 0 and send no text. Each needs a valid report handle. */
KVESSRPT_API int EssRpt_ValidToChooseDatabase(EssRptReport* report);
KVESSRPT_API int EssRpt_ValidToNavigate(EssRptReport* report);
KVESSRPT_API int EssRpt_ValidToRun(EssRptReport* report);
KVESSRPT_API int EssRpt_ValidToModify(EssRptReport* report);

/* Needs no context or report, so it can be asked before either exists. Null bytes or a length of 0
   or less give 0. */
KVESSRPT_API int EssRpt_IsEssbaseXMLString(const char* bytes, int length);
/* Sends the whole document in one callback. The caller must copy it there, as the text ends with
   that call. */
KVESSRPT_API void EssRpt_AsString(EssRptReport* report, intptr_t user);
/* 0 loaded, 1 loaded with warnings, 2 not loaded. */
KVESSRPT_API int EssRpt_FromString(EssRptReport* report, const char* bytes, int length, intptr_t user);
KVESSRPT_API void EssRpt_AsXMLTree(EssRptReport* report, void* serialiser, void* element, void* elements);
/* newerVersion may be null; otherwise it is set to 1 or 0 on each call. No text is sent, unlike
   EssRpt_FromString. */
KVESSRPT_API void EssRpt_FromXMLTree(EssRptReport* report, void* serialiser, void* element, int* newerVersion);

KVESSRPT_API void EssRpt_Server(EssRptReport* report, intptr_t user);
KVESSRPT_API void EssRpt_User(EssRptReport* report, intptr_t user);
KVESSRPT_API void EssRpt_Password(EssRptReport* report, intptr_t user);
/* From here to EssRpt_UserID the texts come from the result set, so they describe that run and not
   the report's present definition. */
KVESSRPT_API void EssRpt_ServerIP(EssRptResultSet* result, intptr_t user);
KVESSRPT_API void EssRpt_ServerVersion(EssRptResultSet* result, intptr_t user);
KVESSRPT_API void EssRpt_Application(EssRptResultSet* result, intptr_t user);
KVESSRPT_API void EssRpt_Database(EssRptResultSet* result, intptr_t user);
KVESSRPT_API void EssRpt_AliasTable(EssRptResultSet* result, intptr_t user);
KVESSRPT_API void EssRpt_UserID(EssRptResultSet* result, intptr_t user);
KVESSRPT_API void EssRpt_EssbaseAPIVersion(EssRptResultSet* result, intptr_t user);

/* 0 usable, 1 not usable, 2 usable after the definition sheet's extra command. */
KVESSRPT_API int EssRpt_Validate(EssRptReport* report, void* window, const char* userId,
                                 const char* encipheredPassword, int* changed, intptr_t user);
KVESSRPT_API void EssRpt_GetReportScript(EssRptResultSet* result, intptr_t user);

/* A nonzero wizard selects the wizard form; firstPage is passed on unchanged. */
KVESSRPT_API int EssRpt_MainDialog(EssRptReport* report, void* window, int wizard, int firstPage);
KVESSRPT_API int EssRpt_ShowCalculations(EssRptReport* report, void* window);
KVESSRPT_API int EssRpt_ShowRestrict(EssRptReport* report, void* window);
KVESSRPT_API int EssRpt_ShowTopBottom(EssRptReport* report, void* window);
KVESSRPT_API int EssRpt_ShowDataSort(EssRptReport* report, void* window);
KVESSRPT_API int EssRpt_ShowEssbaseOptions(EssRptReport* report, void* window);
KVESSRPT_API int EssRpt_ShowVariablePrompts(EssRptReport* report, void* window, int allPrompts);
KVESSRPT_API int EssRpt_SetServer(EssRptReport* report, void* window, const char* server);

/* result must not be null. A nonzero withData asks for the data as well. The returned set belongs
   to the caller until EssRpt_ReleaseResultSet. */
KVESSRPT_API int EssRpt_GetResultSet(EssRptReport* report, void* window, int withData, EssRptResultSet** result,
                                     intptr_t user);
KVESSRPT_API void EssRpt_ReleaseResultSet(EssRptResultSet* result);
/* The result handle itself still needs EssRpt_ReleaseResultSet afterwards. Null is not accepted
   here. */
KVESSRPT_API void EssRpt_ReleaseData(EssRptResultSet* result);
KVESSRPT_API int EssRpt_TableRowCount(EssRptResultSet* result);
KVESSRPT_API int EssRpt_TableColCount(EssRptResultSet* result);
KVESSRPT_API int EssRpt_ColumnHandle(EssRptResultSet* result, int column);
/* Gives 0 for a column outside the table. */
KVESSRPT_API int EssRpt_ColumnDataType(EssRptResultSet* result, int column);
KVESSRPT_API void EssRpt_ColumnName(EssRptResultSet* result, int column, const char* separator, intptr_t user);
KVESSRPT_API void EssRpt_ColumnAlias(EssRptResultSet* result, int column, const char* separator, intptr_t user);
KVESSRPT_API void EssRpt_TableStringAt(EssRptResultSet* result, int row, int field, intptr_t user);
/* 1 with the value stored, 0 with the value untouched. */
KVESSRPT_API int EssRpt_TableFloatAt(EssRptResultSet* result, int row, int column, double* value);

/* This handle and the next are borrowed: there is no call to release them, and each is good for as
   long as its report or result set. */
KVESSRPT_API EssRptVariableList* EssRpt_ReportVariables(EssRptReport* report);
KVESSRPT_API EssRptVariableList* EssRpt_ResultVariables(EssRptResultSet* result);
KVESSRPT_API int EssRpt_VariableCount(EssRptVariableList* list);
KVESSRPT_API void EssRpt_VariableName(EssRptVariableList* list, int index, int withPrefix, intptr_t user);
/* The prefix does not matter but case does: "&Year" and "Year" find the same variable, "year"
   another. Gives -1 for null or an unknown name. */
KVESSRPT_API int EssRpt_FindVariable(EssRptVariableList* list, const char* name);
KVESSRPT_API void EssRpt_AllVariableValues(EssRptVariableList* list, int index, int quoted, char separator,
                                           char quote, intptr_t user);
/* Null values count as an empty text, and an index outside the list gives 0. */
KVESSRPT_API int EssRpt_SetAllVariableValues(EssRptVariableList* list, int index, char separator, char quote,
                                             const char* values);

#ifdef __cplusplus
}
#endif

#endif
