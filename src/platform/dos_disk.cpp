#include "platform/dos_disk.h"

// Placeholder: replaced by the host platform implementation.
std::optional<DosDrives> drivesFromEnvironment(std::string&) { return std::nullopt; }
std::vector<DosEntry> listDosEntries(const std::string&) { return {}; }
std::string DosDisk::currentDosDir() const { return "\\"; }
std::string DosDisk::hostPath(std::string_view p) const { return std::string(p); }
std::string DosDisk::absoluteDosPath(std::string_view p) const { return std::string(p); }
bool DosDisk::fileExists(std::string_view) const { return false; }
bool DosDisk::folderExists(std::string_view) const { return false; }
std::uint64_t DosDisk::fileLength(std::string_view) const { return 0; }
std::string DosDisk::readFile(std::string_view) const { return ""; }
void DosDisk::writeFile(std::string_view, std::string_view) const {}
void DosDisk::appendFile(std::string_view, std::string_view) const {}
void DosDisk::openForAppend(std::string_view) const {}
void DosDisk::writeAt(std::string_view, std::uint64_t, std::string_view) const {}
std::string DosDisk::readAt(std::string_view, std::uint64_t, std::size_t) const { return ""; }
void DosDisk::deleteFile(std::string_view) const {}
std::uint64_t DosDisk::recordCount(std::string_view, std::size_t) const { return 0; }
std::string DosDisk::readRecord(std::string_view, std::uint64_t, std::size_t) const { return ""; }
void DosDisk::writeRecord(std::string_view, std::uint64_t, std::string_view, std::size_t) const {}
TextReader::TextReader(std::string bytes, std::string dosPath) : bytes_(std::move(bytes)), dosPath_(std::move(dosPath)) {}
std::string TextReader::readLine() { return ""; }
