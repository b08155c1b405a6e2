// QueryTuner: the optimiser's messages, the time statistics among them as
// suggestions, and their texts wrapped to the display width.
#include "QueryTuner.h"

#include "DulResultSetTexts.h"

#include <DulDataContainer.h>

#include <cstdio>
#include <cstdlib>

using DulResultSetTexts::HostString;

namespace {

const char kLineBreak[] = "\r\n";

CString Seconds(double value)
{
    // One decimal is kept, so 2.349 reads "2.3"; snprintf cuts a longer number off at 63
    // characters rather than running past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Text that does not start with a number gives 0, so a value the message lacks (RawData returns an
// empty string) counts as 0 seconds.
double Number(const CString& text)
{
    return std::atof(text);
}

CString EstimateModeText()
{
    return HostString(21344, "The database query time limit was exceeded because the query was run in estimate "
                             "mode.  No recovery is necessary.  This message is provided to assist in query "
                             "analysis.");
}

} // namespace

// Comes before AppendMessages and MakeSuggestions for each query. The display width survives it,
// and m_time and m_analysisKind need no reset here because CollectStatistics sets them itself.
void QueryTuner::Reset(int realRun)
{
    m_startTime = CTime::GetCurrentTime();
    m_messages.clear();
    m_headings.RemoveAll();
    m_details.RemoveAll();
    m_realRun = realRun;
}

void QueryTuner::AppendMessages(const DulDataContainer* messages)
{
    // Column 3 is read below, so at least four columns are needed.
    if (!messages || messages->NumberOfColumns() <= 3)
        return;
    for (long row = 0; messages->RowExists(row, 0) == DulDataContainer::kRowExists; ++row) {
        CString cells[4];
        for (int c = 0; c < 4; ++c) {
            int isNull = 0;
            messages->GetValueAt(c, row, cells[c], isNull, nullptr, -1);
        }
        m_messages.push_back(std::make_unique<TunerRawMessage>(cells[0], cells[1], cells[2], cells[3]));
    }
}

// Both arrays grow in step, which is what lets one index name a heading and its detail; an empty
// detail still has to be added.
void QueryTuner::AppendSuggestion(const CString& heading, const CString& detail)
{
    m_headings.Add(heading);
    m_details.Add(detail);
}

// Suggestions are appended, not replaced, so a second call without Reset would list them twice.
void QueryTuner::MakeSuggestions()
{
    CollectStatistics(); // further suggestions from the messages would follow here
}

bool QueryTuner::CollectStatistics()
{
    m_time = -1.0;
    m_analysisKind = 0;
    for (auto& message : m_messages) {
        // The numbers are positions in kMessageIds of TunerRawMessage.cpp: 13 is CPF427F, 15
        // DUL6204, 16 DUL6205, 19 DUL6208, 20 DUL6209 and 21 SQL0666. Reordering that table
        // changes what each case catches. Where several messages set the kind or the time, the
        // last one wins.
        switch (static_cast<int>(message->IdNumber())) {
        case 13: TakeEstimate(*message); break;
        case 15: m_analysisKind = 2; break;
        case 19: m_analysisKind = 3; break;
        case 20: m_analysisKind = 1; break;
        case 16: TakeMeasuredTime(*message); break;
        case 21:
            // Only the details change, so the new text shows up through GetVerboseDetail and no
            // suggestion is added.
            if (!m_realRun)
                message->SetDetails(EstimateModeText());
            break;
        default: break;
        }
    }
    // A time of 0 counts as found; -1 means no message gave one.
    return m_analysisKind != 0 && m_time >= 0;
}

void QueryTuner::TakeEstimate(TunerRawMessage& message)
{
    m_time = Number(message.RawData(0));
    m_estimated = 1;
    if (!m_realRun)
        message.SetDetails(EstimateModeText());
    CString heading = HostString(21345, "The estimated query processing time is %1 seconds.");
    heading.Replace("%1", Seconds(m_time));
    AppendSuggestion(heading, CString());
}

// The elapsed time is the first substitution value and the CPU time the fourth: "2.5 / 7 / 8 /
// 0.4" gives 2.5 and 0.4 seconds.
void QueryTuner::TakeMeasuredTime(const TunerRawMessage& message)
{
    m_time = Number(message.RawData(0));
    m_cpuTime = Number(message.RawData(3));
    m_estimated = 0;
    CString heading = HostString(21346, "The query executed in %1 seconds using %2 seconds of CPU time.");
    // Both markers are found in the text as loaded, not in what replaced them.
    const int cpuAt = heading.Find("%2");
    if (cpuAt >= 0)
        heading = heading.Left(cpuAt) + Seconds(m_cpuTime) + heading.Mid(cpuAt + 2);
    // Looked up only after %2 is filled in, because that shifts %1 in a host text that words it
    // later in the sentence.
    const int timeAt = heading.Find("%1");
    if (timeAt >= 0)
        heading = heading.Left(timeAt) + Seconds(m_time) + heading.Mid(timeAt + 2);
    AppendSuggestion(heading, CString());
}

CString QueryTuner::Wrapped(const CString& text) const
{
    return TunerRawMessage::WrapLine(text, m_displayWidth, kLineBreak);
}

CString QueryTuner::GetSuggestionHeading(int i, int wrap) const
{
    return wrap ? Wrapped(m_headings[i]) : m_headings[i];
}

CString QueryTuner::GetSuggestionDetail(int i) const
{
    return Wrapped(m_details[i]);
}

// Here i counts messages, up to GetVerboseCount(), not suggestions; the index is not checked.
CString QueryTuner::GetVerboseHeading(int i, int wrap) const
{
    const TunerRawMessage& message = *m_messages[i];
    const CString heading = message.IdString() + HostString(21347, ": ") + message.Summary();
    return wrap ? Wrapped(heading) : heading;
}

CString QueryTuner::GetVerboseDetail(int i) const
{
    return m_messages[i]->FormatedDetails(m_displayWidth);
}
