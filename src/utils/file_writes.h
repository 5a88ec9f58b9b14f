#pragma once
// Files of the app written whole or not at all, and why a write failed, in words the agent
// reads. QSaveFile alone is not enough: its commit does not look at the last flush, so on a
// full disk it renames an empty or cut file over the old one and reports success.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>
#include <system_error>

class QIODevice;

namespace FileWrites {

enum class Cause {
    None,
    DiskFull,     // no space left on the disk (or the user's quota)
    AccessDenied, // the file or its folder may not be written
    Refused,      // the caller's own fill stopped the write
    Other,
};

// "disk full", "access denied", else "write error".
QString causeText(Cause cause);
// The cause of a failed call, from Qt's error kind and the system's error number of that call.
Cause causeOf(QFileDevice::FileError error, int systemError);
Cause causeOf(const std::error_code &error);

struct Result {
    Cause cause = Cause::None;
    bool ok() const { return cause == Cause::None; }
};

// Writes a file beside `path` through `fill`, flushes it to the disk, and only then renames
// it over `path`; on any failure `path` is as it was and the new file is gone. `fill`
// answers false to stop (Refused unless the device failed). `permissions` are set on the
// new file before it takes the old one's place.
Result replace(const QString &path, const std::function<bool(QIODevice &)> &fill,
               std::optional<QFileDevice::Permissions> permissions = std::nullopt);
Result replace(const QString &path, const QByteArray &bytes,
               std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// What the disk answers to a file of `size` bytes in `folder` (written, flushed, removed):
// the cause of a write that failed where the cause was not told, None when it went through.
Cause probe(const QString &folder, qint64 size);

// Tests: every write into `folder` (and below) fails as on a full disk once it holds more
// than `room` bytes; an empty folder ends it. Used where a real full disk cannot be made.
void setFullDiskForTests(const QString &folder, qint64 room);
// The room left there, or nothing when `path` is outside the folder (or none is set).
std::optional<qint64> testRoomFor(const QString &path);

} // namespace FileWrites
