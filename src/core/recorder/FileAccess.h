// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the recorder reaches its files on disk: a save puts a complete file in place of the old one or
// leaves the old one as it was, and a load reads only regular files of a bounded size.

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace keyvora {

/// The system calls by which a save's bytes reach the disk, replaceable so that tests can fail them as
/// a full or broken disk does. Each fails as the system call does: -1 with errno set.
struct DiskWrites {
    /// Writes up to `size` bytes of `data` to the open file `fd`; the number of bytes written, or -1.
    std::function<long(int fd, const char* data, std::size_t size)> write;
    /// Puts everything written to `fd` on the disk; 0, or -1.
    std::function<int(int fd)> sync;
};

/// The real ::write and ::fsync.
DiskWrites systemDiskWrites();

/// Writes `bytes` as the file at `path`: into a new file beside it, which is checked at every write
/// and put on the disk before it takes the old file's place. Nothing on success; otherwise the reason,
/// and the file at `path` is as it was.
std::optional<QString> replaceFile(const QString& path, std::string_view bytes, const DiskWrites& disk);

/// What reading a file gave.
enum class FileRead { Read, Failed, TooLarge };

/// Reads the file at `path` into `bytes` if it is a regular file of at most `limit` bytes. Anything
/// else (a folder, a FIFO, a device) fails at once: the file is opened without waiting for a writer
/// and nothing is read from it.
FileRead readRegularFile(const QString& path, std::size_t limit, std::string& bytes);

}  // namespace keyvora
