// QueryTuner: collects the host optimiser's messages of a query run in
// analysis mode, turns its statistics into suggestions, and gives every
// text wrapped for a window of the display width.
#pragma once

#include "KvsqlExport.h"
#include "TunerRawMessage.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>
#include <mfc/CTime.h>

#include <memory>
#include <vector>

class DulDataContainer;

class KVSQL_EXPORT QueryTuner {
public:
    QueryTuner() = default;
    QueryTuner(const QueryTuner&) = delete;
    QueryTuner& operator=(const QueryTuner&) = delete;

    // Starts over; realRun 0: the query ran in estimate mode.
    void Reset(int realRun);
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    CTime StartTime() const { return m_startTime; }
    int GetVerboseCount() const { return static_cast<int>(m_messages.size()); }
    int GetSuggestionCount() const { return m_headings.GetSize(); }

    // One message per row of columns 0 to 3 (id, text, second-level text,
    // values joined by " / "); a container of three columns or fewer adds none.
    void AppendMessages(const DulDataContainer* messages);
    void AppendSuggestion(const CString& heading, const CString& detail);
    void MakeSuggestions();

    CString GetSuggestionHeading(int i, int wrap) const;
    CString GetSuggestionDetail(int i) const;
    CString GetVerboseHeading(int i, int wrap) const;
    CString GetVerboseDetail(int i) const;
    const TunerRawMessage& Message(int i) const { return *m_messages[i]; }

private:
    bool CollectStatistics();
    void TakeEstimate(TunerRawMessage& message);
    void TakeMeasuredTime(const TunerRawMessage& message);
    CString Wrapped(const CString& text) const;

    CTime m_startTime;
    int m_displayWidth = 80;
    int m_realRun = 1;
    std::vector<std::unique_ptr<TunerRawMessage>> m_messages;
    CStringArray m_headings;
    CStringArray m_details;
    double m_time = -1.0;
    double m_cpuTime = 0.0;
    int m_analysisKind = 0;
    int m_estimated = 0;
};
