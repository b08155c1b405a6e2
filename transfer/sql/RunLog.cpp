/*
 * Keeps one file descriptor for the whole process, where -1 means logging is off. The start line,
 * the end line and all other text pass through the same write loop, and LogText can be called at
 * any time because it tests the descriptor itself. A switch to another file closes the old log
 * with its end line first.
 */
#include "RunLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

int g_log = -1;

void Write(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(g_log, text, length);
    // A write may take just part of the text, so the loop goes on with the rest; on an error the
    // remainder is dropped.
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

void WriteLine(const char* prefix, const char* ending) {
  const std::string line = prefix + RunLogTime(std::time(nullptr)) + ending;
  Write(line.data(), line.size());
}

}  // namespace

std::string RunLogTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::put_time(&local, "%A, %B %d, %Y %H:%M:%S");
  return text.str();
}

BOOL StartLog(BOOL enable, const char* path) {
  if (g_log >= 0) EndLog();
  if (!enable || path == nullptr) return TRUE;
  g_log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (g_log < 0) return FALSE;
  WriteLine("Starting Log: ", "\n");
  return TRUE;
}

void EndLog() {
  if (g_log < 0) return;
  WriteLine("Ending Log: ", "\n\n");
  close(g_log);
  g_log = -1;
}

BOOL IsLogging() { return g_log >= 0 ? TRUE : FALSE; }

void LogText(const char* text) {
  if (g_log >= 0 && text != nullptr) Write(text, std::strlen(text));
}
