#pragma once
// Releasing a result set that a catalog manager keeps.
class KvlDataManager;
class KvlResultData;

// Closes the result set when it is open; 1.
int AdmReleaseResults(KvlResultData* data);
// Takes the result set out of the manager's cache, closes and deletes it;
// 1 also when the manager does not keep it (then nothing is done).
int AdmFreeResultData(KvlDataManager* manager, KvlResultData* data);
