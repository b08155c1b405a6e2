#pragma once
// The run history read from the control server: runs of an object, the
// names, start times and values each topic shows, the job messages of a
// run and the clearing of a set's finished runs. A statement that fails or
// finds no row leaves what it would have filled empty.
#include <mfc/CString.h>

#include <vector>

class DulConnection;

// One run: its job instance as hex digits and its start time as the host
// gives it. Empty when there is none.
struct RunKey {
  CString instance;
  CString start;
  bool IsEmpty() const { return instance.IsEmpty(); }
};

// An entry of the name box: the object, its name (or statement) and its
// kind (or operation number).
struct HistoryName {
  long id = -1;
  CString name;
  long third = -1;
};

// The values shown for a run.
struct RunValues {
  CString end, elapsed, status, note, fetched, inserted;
};

struct JobMessage {
  CString summary;
  CString detail;
};

enum HistoryTopic { kSetsTopic = 1, kDefinitionsTopic = 2, kOperationsTopic = 3 };

// The object's latest run, or its run that started at the time given; a
// row whose instance or start time cannot go back into a statement is no run.
RunKey ReadRun(DulConnection* connection, long objectId, const CString& start = CString());
// All sets; the objects of a run other than sets; the operations of a
// definition (of its kind) in a run.
std::vector<HistoryName> ReadSetNames(DulConnection* connection);
std::vector<HistoryName> ReadRunObjects(DulConnection* connection, const RunKey& run);
std::vector<HistoryName> ReadOperations(DulConnection* connection, const RunKey& run, long definitionId, long kind);
// Start times, latest first: of an object's runs (no run given), of an
// object within a run, or of one operation within a run.
std::vector<CString> ReadStartTimes(DulConnection* connection, long objectId, const RunKey* run = nullptr,
                                    long operation = -1);
// The values of the object in the run (an operation's when one is given);
// a set's row counts are those of its whole run.
RunValues ReadRunValues(DulConnection* connection, const RunKey& run, long objectId, long operation, bool wholeRun);
// Deletes the set's finished runs from TRACE1; TRUE when it was done.
BOOL ClearFinishedRuns(DulConnection* connection, long setId);
// The run's job messages for the topics chosen, in time order.
std::vector<JobMessage> ReadJobMessages(DulConnection* connection, const CString& instance, long setId, bool sets,
                                        bool definitions, bool operations);
