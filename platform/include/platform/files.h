#pragma once
// Files and folders, and the program's own folder as its current directory.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum FileKind : int { kFileNone = 0, kFileRegular = 1, kFileDirectory = 2, kFileOther = 3 };

// 0 when the path does not exist, 1 for a regular file, 2 for a folder, 3
// for anything else that is there (a FIFO, a device, a socket), which a
// program must not open as a file: reading one can wait for ever.
int FileType(const std::string& path);
// Size in bytes; -1 when the path is not a regular file.
int64_t FileSize(const std::string& path);
// Creates the folder (and missing parents); true when it exists afterwards.
bool CreateDir(const std::string& path);
// Entry names of a folder in directory order, with "." and ".."; empty when
// it cannot be read.
std::vector<std::string> ReadDir(const std::string& path);
// The process's current directory, with "/" separators and no trailing "/".
std::string CurrentDir();
bool ChangeDir(const std::string& path);

// The folder that holds the running executable; "" when unknown.
std::string ExecutableDir();
// Makes the executable's folder the current directory, as every program
// does at start-up. False when it could not be determined or entered.
bool ChangeToExecutableDir();

}  // namespace platform
