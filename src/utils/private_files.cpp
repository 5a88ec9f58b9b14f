/*
 * Makes the app's folders and files readable and writable by the owner alone, whatever mode they
 * were created with. Every public routine funnels into the local `restrict`, which compares only
 * the permission bits and writes them only when they differ. `makeFolder` creates a missing chain
 * of folders outermost first, `restrictTree` walks an existing tree, and `restrictAppFolders`
 * applies the tree walk to each of the standard writable locations and to the organisation folder
 * above each.
 */
#include "utils/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace PrivateFiles {

namespace {
// Only the mode bits this rule cares for: Qt also reports the "User" copies of the owner's.
constexpr QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool restrict(const QString &path, QFileDevice::Permissions mode)
{
    const QFileInfo info(path);
    // A missing path or a symbolic link counts as a failure and is left untouched, so a link never
    // has its target's mode changed through it.
    if (!info.exists() || info.isSymLink())
        return false;
    // Only the masked bits are compared, so a file already at 0600 costs no write; a file at 0644
    // differs by its group and other read bits and is set to `mode`.
    if ((info.permissions() & modeBits) == mode)
        return true;
    return QFile::setPermissions(path, mode);
}
} // namespace

bool makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The missing folders, from the outermost in.
    QStringList missing;
    // Walks upward until it reaches an existing folder. For "/a/b/c" where only "/a" exists,
    // `missing` becomes ["/a/b", "/a/b/c"], and reaching the root, which is its own parent, ends
    // the walk.
    for (QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        // A failed mkdir is tolerated when the folder exists anyway, for example when it was
        // created between the check and this call.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
        // The result of setting the mode is ignored here; success depends only on the final
        // `isDir` check.
        QFile::setPermissions(folder, folderMode);
    }
    return QFileInfo(path).isDir();
}

bool restrictFolder(const QString &path)
{
    return QFileInfo(path).isDir() && restrict(path, folderMode);
}

bool restrictFile(const QString &path)
{
    return QFileInfo(path).isFile() && restrict(path, fileMode);
}

void restrictTree(const QString &folder)
{
    if (!restrictFolder(folder))
        return;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        // Each entry gets the mode for its kind, and links were skipped above, so nothing outside
        // the tree is reached through them.
        restrict(path, info.isDir() ? folderMode : fileMode);
    }
}

QStringList appFolders()
{
    QStringList folders;
    for (const auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::AppLocalDataLocation,
                                 QStandardPaths::CacheLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // Two standard locations can resolve to the same folder, so each is kept once and walked
        // once.
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

void restrictAppFolders()
{
    const QString organisation = QCoreApplication::organizationName();
    for (const QString &folder : appFolders()) {
        restrictTree(folder);
        // The organisation's folder above it is the app's too ("Tovix/Tovix").
        const QFileInfo parent(QFileInfo(folder).absolutePath());
        // The parent is restricted only when its name equals the organisation name, so an
        // unrelated shared folder above is never changed.
        if (!organisation.isEmpty() && parent.fileName() == organisation)
            restrictFolder(parent.absoluteFilePath());
    }
}

} // namespace PrivateFiles
