/*
 * Turns a host errno into one of five DOS messages, so that different host failures read alike.
 */
#include "platform/dos_error.h"

#include <cerrno>

const char* dosMessageForErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return dosmsg::permissionDenied;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dosmsg::pathNotFound;
    case ENOSPC:
    // A spent quota or a file-size limit counts as a full disk, even with space left.
    case EDQUOT:
    case EFBIG: return dosmsg::diskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE: return dosmsg::diskNotReady;
    default: return dosmsg::accessError;  // EROFS, EISDIR, EEXIST, ETXTBSY and every other refusal
    }
}
