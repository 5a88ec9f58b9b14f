/*
 * Writes files through QSaveFile with an extra flush and fsync before the commit, and turns Qt's
 * error kind plus errno into a Cause. Before each step errno is cleared, so the number read after
 * a failure belongs to that step. Any failure before the commit cancels the save file. A
 * process-wide simulated full disk for tests gives every write under one folder a byte budget,
 * which replace() and probe() check.
 */
#include "utils/file_writes.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace FileWrites {

namespace {
// An empty folder means no simulation is set. room is the budget in bytes for writes under that
// folder.
struct FullDisk {
    QString folder;
    qint64 room = 0;
};

FullDisk &fullDisk()
{
    static FullDisk disk;
    return disk;
}

// Flushed to the disk itself: some file systems tell a full disk only here.
bool syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(file)
    return true;
#endif
}
} // namespace

QString causeText(Cause cause)
{
    switch (cause) {
    case Cause::DiskFull:
        return QStringLiteral("disk full");
    case Cause::AccessDenied:
        return QStringLiteral("access denied");
    case Cause::None:
    case Cause::Refused:
    case Cause::Other:
        break;
    }
    return QStringLiteral("write error");
}

Cause causeOf(QFileDevice::FileError error, int systemError)
{
    // Qt names a write that found no space a resource error; the system's number says the
    // rest, also for an open or a rename.
    if (error == QFileDevice::ResourceError)
        return Cause::DiskFull;
    // The system number is checked before the PermissionsError kind, so a failure with ENOSPC
    // counts as DiskFull even when Qt calls it a permission error.
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Cause::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return Cause::AccessDenied;
    default:
        break;
    }
    if (error == QFileDevice::PermissionsError)
        return Cause::AccessDenied;
    return Cause::Other;
}

Cause causeOf(const std::error_code &error)
{
    if (!error)
        return Cause::None;
    // Only these two categories carry errno numbers. Numbers from any other category mean
    // something else and become Other.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return causeOf(QFileDevice::UnspecifiedError, error.value());
    return Cause::Other;
}

Result replace(const QString &path, const std::function<bool(QIODevice &)> &fill,
               std::optional<QFileDevice::Permissions> permissions)
{
    const std::optional<qint64> room = testRoomFor(path);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int opened = errno;
        // An old file that may not be written is refused before any system call fails.
        if (opened == 0 && QFileInfo::exists(path) && !QFileInfo(path).isWritable())
            return {Cause::AccessDenied};
        return {causeOf(file.error(), opened)};
    }
    const auto fail = [&file](Cause cause) {
        file.cancelWriting();
        return Result{cause};
    };
    errno = 0;
    if (permissions && !file.setPermissions(*permissions))
        return fail(causeOf(file.error(), errno));
    errno = 0;
    const bool filled = fill(file);
    if (file.error() != QFileDevice::NoError)
        return fail(causeOf(file.error(), errno));
    if (!filled)
        return fail(Cause::Refused);
    // The budget is compared with the bytes fill wrote. With room 100 and a 150-byte fill, the
    // write fails as DiskFull and the old file stays.
    if (room && file.pos() > *room)
        return fail(Cause::DiskFull);
    errno = 0;
    if (!file.flush())
        return fail(causeOf(file.error(), errno));
    errno = 0;
    if (!syncToDisk(file))
        return fail(causeOf(QFileDevice::WriteError, errno));
    errno = 0;
    if (!file.commit())
        return {causeOf(file.error(), errno)};
    return {};
}

Result replace(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions)
{
    return replace(
        path, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); }, permissions);
}

Cause probe(const QString &folder, qint64 size)
{
    // The budget is looked up as if a file named probe were in the folder, since testRoomFor only
    // matches paths inside it.
    if (const std::optional<qint64> room = testRoomFor(folder + QStringLiteral("/probe")); room && size > *room)
        return Cause::DiskFull;
    QTemporaryFile file(folder + QStringLiteral("/.probe-XXXXXX"));
    errno = 0;
    if (!file.open())
        return causeOf(file.error(), errno);
    const QByteArray block(64 * 1024, '\0');
    errno = 0;
    // At least one byte is written, so a size of zero still tries a real write. For example, size
    // 100000 writes 65536 bytes and then 34464.
    for (qint64 left = qMax<qint64>(size, 1); left > 0; left -= block.size()) {
        const qint64 piece = qMin<qint64>(left, block.size());
        if (file.write(block.constData(), piece) != piece)
            return causeOf(file.error(), errno);
    }
    if (!file.flush())
        return causeOf(file.error(), errno);
    if (!syncToDisk(file))
        return causeOf(QFileDevice::WriteError, errno);
    return Cause::None;
}

void setFullDiskForTests(const QString &folder, qint64 room)
{
    // The folder is stored cleaned and absolute so testRoomFor can compare paths as text.
    fullDisk() = {folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), room};
}

std::optional<qint64> testRoomFor(const QString &path)
{
    const FullDisk &disk = fullDisk();
    if (disk.folder.isEmpty())
        return std::nullopt;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a sibling folder such as /data/a2 from matching the folder /data/a.
    if (absolute != disk.folder && !absolute.startsWith(disk.folder + QLatin1Char('/')))
        return std::nullopt;
    return disk.room;
}

} // namespace FileWrites
