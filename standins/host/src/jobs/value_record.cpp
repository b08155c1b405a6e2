#include "value_record.h"

#include "job.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kvhost {

void recordSetValue(const std::string& file, const std::string& name, const ServerValue& value)
{
    if (file.empty())
        return;
    std::string line = name + "=" + (value.kind == ServerValue::Text ? value.text : std::to_string(value.number));
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line += '\n';
    // Jobs run on threads of their own: one whole line per write, in order.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

} // namespace kvhost
