#include "dosside/dos_tvx.h"

#include "dosside/tvx_exe_image.h"
#include "platform/dos_disk.h"

std::string dosTvxPath(std::string_view dosFolder) {
    std::string path(dosFolder);
    // "C:" alone is drive C's current directory, as in DOS.
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
    return path + "TVX.EXE";
}

std::string installDosTvx(const DosDisk& disk, std::string_view dosFolder) {
    const std::string path = dosTvxPath(dosFolder);
    disk.writeFile(path, std::string_view(reinterpret_cast<const char*>(tvxExeImage.data()), tvxExeImage.size()));
    return disk.absoluteDosPath(path);
}
