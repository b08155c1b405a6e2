// The server values a job starts with, named as the driver names them in
// its text catalogue, so that get-value requests find them.
#pragma once

#include <string>

namespace kvhost {

class Job;
struct ServerValue;

// Fills every value the job does not hold yet (values set ahead of the
// sign-on in the same block stay).
void seedServerValues(Job& job);
// The values that follow the signed-on user's profile; set at every sign-on.
void setUserValues(Job& job);
// The library list as the job holds it (blank-separated names).
void setLibraryListValue(Job& job, const std::string& libraries);

// The value a get-value request names; false when the job has none. CURLIB
// follows the default collection as the client last set it; JOBCCSID is the
// job's CCSID, USRLIBL its library list.
bool readServerValue(const Job& job, const std::string& name, ServerValue& value);

// The default collection of the signed-on user: the current library of the
// profile, else the user's own name.
std::string userCollection(const Job& job);

} // namespace kvhost
