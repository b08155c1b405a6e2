// What the stand-in answers, read from the file KV_QUERYPROG_FIXTURE:
//   execute COMMAND ack|refuse|busy
//   request ITEM TEXT          (\t, \r, \n and \\ escaped; "-" for an empty answer)
//   silent MILLISECONDS        (never offer the service; end after that time)
#pragma once

#include <map>
#include <optional>
#include <string>

struct Fixture {
    std::map<std::string, std::string> executes;
    std::map<std::string, std::string> requests;
    std::optional<int> silentMs;
};

Fixture readFixture(const char* path);
