/*
 * Words a socket code by trying two tables in turn: errno equivalents, put into text by
 * strerror_r, then resolver codes, put into text by gai_strerror. Either lookup answers 0 for a
 * code it lacks, which hands the code to the next step.
 */
#include "socketreason.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace {

// The errno each socket code stands for (the transport's mapping, reversed).
int ErrnoOf(int32_t code)
{
    switch (code) {
    case 10004: return EINTR;
    case 10013: return EACCES;
    case 10014: return EFAULT;
    case 10022: return EINVAL;
    case 10024: return EMFILE;
    case 10035: return EAGAIN;
    case 10036: return EINPROGRESS;
    case 10037: return EALREADY;
    case 10038: return ENOTSOCK;
    case 10039: return EDESTADDRREQ;
    case 10040: return EMSGSIZE;
    case 10041: return EPROTOTYPE;
    case 10042: return ENOPROTOOPT;
    case 10043: return EPROTONOSUPPORT;
    case 10044: return ESOCKTNOSUPPORT;
    case 10045: return EOPNOTSUPP;
    case 10046: return EPFNOSUPPORT;
    case 10047: return EAFNOSUPPORT;
    case 10048: return EADDRINUSE;
    case 10049: return EADDRNOTAVAIL;
    case 10050: return ENETDOWN;
    case 10051: return ENETUNREACH;
    case 10052: return ENETRESET;
    case 10053: return ECONNABORTED;
    case 10054: return ECONNRESET;
    case 10055: return ENOBUFS;
    case 10056: return EISCONN;
    case 10057: return ENOTCONN;
    case 10058: return ESHUTDOWN;
    case 10060: return ETIMEDOUT;
    case 10061: return ECONNREFUSED;
    case 10064: return EHOSTDOWN;
    case 10065: return EHOSTUNREACH;
    default: return 0;
    }
}

// Separate from ErrnoOf because EAI_ values are a numbering of their own, which strerror_r would
// misread.
int ResolverErrorOf(int32_t code)
{
    switch (code) {
    case 11001: return EAI_NONAME;
    case 11002: return EAI_AGAIN;
    case 11003: return EAI_FAIL;
#ifdef EAI_NODATA
    // Where netdb.h lacks this name, 11004 takes the default and ends as "unknown socket error
    // 11004".
    case 11004: return EAI_NODATA;
#endif
    default: return 0;
    }
}

} // namespace

std::string SocketReason(int32_t code)
{
    if (code == 0)
        return "the host closed the connection";
    // No errno is 0, so 0 can mean "not in the table": 10060 gives ETIMEDOUT and returns here,
    // 11001 gives 0 and goes on.
    if (int error = ErrnoOf(code)) {
        char buffer[128] = "";
        // The returned string copies the text before buffer goes out of scope.
        return strerror_r(error, buffer, sizeof buffer);  // the GNU form: the text, wherever it lies
    }
    if (int error = ResolverErrorOf(code))
        return gai_strerror(error);
    return "unknown socket error " + std::to_string(code);
}
