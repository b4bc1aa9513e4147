// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <array>
#include <cerrno>
#include <system_error>

namespace keyvora {

namespace {

QString systemError(int error) { return QString::fromStdString(std::generic_category().message(error)); }

// Closes a file descriptor when it goes out of scope.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

DiskWrites systemDiskWrites() {
    return {[](int fd, const char* data, std::size_t size) -> long { return ::write(fd, data, size); },
            [](int fd) { return ::fsync(fd); }};
}

std::optional<QString> replaceFile(const QString& path, std::string_view bytes, const DiskWrites& disk) {
    // The new file is made beside the old one and renamed over it only once complete. Where no file can
    // be made beside it, the save fails rather than writing into the old file.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // The bytes go to the file at once and each write is checked: a write that Qt buffers fails only when
    // the commit flushes it, and the commit puts the file in place all the same (a full disk left an
    // empty file where the take had been). A file left uncommitted is removed with `file`.
    const int fd = file.handle();
    for (std::size_t done = 0; done < bytes.size();) {
        const long written = disk.write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing would never end; a short write is followed by one that says why.
        if (written <= 0) return systemError(written < 0 ? errno : EIO);
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a full disk or a failing device only here; the commit would not.
    if (disk.sync(fd) != 0) return systemError(errno);
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

FileRead readRegularFile(const QString& path, std::size_t limit, std::string& bytes) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, which may never come.
    const OpenFile file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) return FileRead::Failed;
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return FileRead::Failed;
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return FileRead::TooLarge;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(file.fd(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileRead::Failed;
        if (got == 0) return FileRead::Read;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        // The file grew while it was read.
        if (bytes.size() > limit) return FileRead::TooLarge;
    }
}

}  // namespace keyvora
