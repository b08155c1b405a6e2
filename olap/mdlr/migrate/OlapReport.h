// An OLAP report of the report engine for the length of one step (a log-in or
// a definition's check): its context and report made and released, and the
// texts the engine hands back taken as text.
#pragma once

#include <KvEssRpt.h>
#include <mfc/Arrays.h>
#include <mfc/CString.h>
#include <mfc/types.h>

#include <cstdint>

class QWidget;

namespace mdlr {

class OlapReport {
public:
    OlapReport();
    ~OlapReport();
    OlapReport(const OlapReport&) = delete;
    OlapReport& operator=(const OlapReport&) = delete;

    // False when the engine or its client could not be started.
    bool IsOpen() const { return m_report != nullptr; }
    EssRptReport* Report() const { return m_report; }
    // The text the engine hands to a call given this as its user value.
    intptr_t Taker() { return reinterpret_cast<intptr_t>(&m_text); }
    CString TakeText();

private:
    static void Take(intptr_t user, const char* text, int length);

    EssRptContext* m_context = nullptr;
    EssRptReport* m_report = nullptr;
    CString m_text;
};

// The OLAP servers the report engine knows (its server list in the
// registry), in the registry's order.
void KnownOlapServers(CStringArray& servers);

} // namespace mdlr
