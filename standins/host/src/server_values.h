// The server values a job starts with, named as the driver names them in
// its text catalogue, so that get-value requests find them.
#pragma once

namespace kvhost {

class Job;

void seedServerValues(Job& job);

} // namespace kvhost
