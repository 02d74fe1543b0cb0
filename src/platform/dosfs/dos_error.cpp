#include "platform/dosfs/dos_error.h"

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
    case EDQUOT:
    case EFBIG: return dosmsg::diskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE: return dosmsg::diskNotReady;
    case EXDEV: return dosmsg::accessDenied;  // a place off the drives, found at the moment of a write
    default: return dosmsg::accessError;  // EROFS, EISDIR, EEXIST, ETXTBSY and every other refusal
    }
}

void failDos(const char* message, const char* operation, std::string_view path) {
    throw DosError{message, operation, std::string(path)};
}

void failDosErrno(int error, const char* operation, std::string_view path, bool fileExpected) {
    if (error == ENOENT && fileExpected) failDos(dosmsg::fileNotFound, operation, path);
    failDos(dosMessageForErrno(error), operation, path);
}
