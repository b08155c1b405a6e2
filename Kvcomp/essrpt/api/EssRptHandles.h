// The library's objects behind the handles of its C interface, and the
// one way texts go back to the caller: its callback, once per call.
#pragma once

#include "EssRptContext.h"
#include "EssbaseReport.h"
#include "EssbaseResultSet.h"
#include "KvEssRpt.h"
#include "ReportVariableList.h"

#include <mfc/CString.h>

#include <QWidget>

namespace EssRptHandles {
inline EssbaseReport& Of(EssRptReport* report) { return *reinterpret_cast<EssbaseReport*>(report); }
inline EssbaseResultSet& Of(EssRptResultSet* result) { return *reinterpret_cast<EssbaseResultSet*>(result); }
inline ReportVariableList& Of(EssRptVariableList* list) { return *reinterpret_cast<ReportVariableList*>(list); }
inline EssRptReport* Handle(EssbaseReport* report) { return reinterpret_cast<EssRptReport*>(report); }
inline EssRptResultSet* Handle(EssbaseResultSet* result) { return reinterpret_cast<EssRptResultSet*>(result); }
inline EssRptVariableList* Handle(ReportVariableList* list) { return reinterpret_cast<EssRptVariableList*>(list); }
inline QWidget* Window(void* window) { return static_cast<QWidget*>(window); }

// Calls the context's callback with the text; nothing without a callback.
void Send(const EssRptContext& context, intptr_t user, const CString& text);
} // namespace EssRptHandles
