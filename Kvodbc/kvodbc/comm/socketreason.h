// The system's own words for a socket code of the transport library, which
// reports failures by their Windows Sockets numbers.
#pragma once

#include <cstdint>
#include <string>

// "Connection refused" for 10061, the resolver's text for 11001 to 11004,
// and a plain phrase for 0 (the host ended the conversation).
std::string SocketReason(int32_t code);
