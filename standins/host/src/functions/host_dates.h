// The host's date and time functions on SQLite: DATE, TIME and TIMESTAMP in
// the host's forms, day numbers (DAYS), the parts of a date or time,
// labeled durations (ts + 5 DAYS) and the durations a subtraction of two
// dates or times gives. Values are kept in SQLite's forms: "YYYY-MM-DD",
// "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS.ffffff".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace kvhost {

// A point in time read from a date, time or timestamp in the host's or
// SQLite's form. Days count from 0001-01-01 as day 1 (the host's DAYS).
struct HostMoment {
    bool hasDate = false;
    bool hasTime = false;
    int64_t days = 0;
    int64_t seconds = 0;  // of the day
    int64_t micros = 0;
};

std::optional<HostMoment> parseMoment(const std::string& text);
std::string dateText(int64_t days);
std::string timeText(int64_t seconds);
std::string momentText(const HostMoment& m);

// Registers the functions on the connection.
void registerDateFunctions(sqlite3* db);

} // namespace kvhost
