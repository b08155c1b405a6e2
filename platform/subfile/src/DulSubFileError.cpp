// System error numbers as the causes of a container error.
#include "DulSubFileError.h"

#include <cerrno>

// Sorts errno values into the coarser causes of a container error, so that EDQUOT and EFBIG, for
// example, count as diskFull just as ENOSPC does, with 0 giving none and a number without a case
// giving generic.
int DulSubFileError::FromErrno(int error)
{
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}
