// What the stand-in answers, read from the file KV_QUERYPROG_FIXTURE:
//   execute COMMAND ack|refuse|busy
//   request ITEM TEXT          (\t, \r, \n and \\ escaped; "-" for an empty answer)
//   silent MILLISECONDS        (never offer the service; end after that time)
//   sql PATH TEXT              (a document's statement; \s a blank in PATH)
//   repeat PATH COUNT TEXT     (the statement is TEXT COUNT times)
//   open PATH                  (a document open from the start)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct Fixture {
    std::map<std::string, std::string> executes;
    std::map<std::string, std::string> requests;
    std::map<std::string, std::string> statements;  // by document path
    std::vector<std::string> opened;
    std::optional<int> silentMs;
};

Fixture readFixture(const char* path);
