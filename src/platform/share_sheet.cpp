#include "platform/share_sheet.h"

#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "utils/file_writes.h"
#include "utils/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
ShareSheet *installed = nullptr;
}

ShareSheet &ShareSheet::instance()
{
    static DesktopShareSheet desktop;
    return installed ? *installed : desktop;
}

void ShareSheet::setInstance(ShareSheet *sheet)
{
    installed = sheet;
}

QString ShareSheet::shareFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/shared");
}

QString ShareSheet::writeSharedFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    const QString folder = shareFolder();
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) {
        *error = QStringLiteral("invalid file name");
        return {};
    }
    if (!PrivateFiles::makeFolder(folder)) {
        *error = QStringLiteral("cannot create the folder ") + folder;
        return {};
    }
    // Only this user may look into the folder or read the receipt.
    PrivateFiles::restrictFolder(folder);
    const QString path = folder + QLatin1Char('/') + fileName;
    // Sharing the same receipt again replaces its picture only once the new one is whole.
    const FileWrites::Result written = FileWrites::replace(path, bytes, PrivateFiles::fileMode);
    if (!written.ok()) {
        *error = QStringLiteral("could not save the picture (%1)").arg(FileWrites::causeText(written.cause));
        return {};
    }
    return path;
}

QCoro::Task<std::optional<QString>> DesktopShareSheet::shareFiles(QStringList paths, QString text)
{
    Q_UNUSED(text)
    if (paths.isEmpty())
        co_return QStringLiteral("nothing to share");
    // The file manager shows the folder that holds the picture; the text has no place there.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath());
    if (!co_await Platform::urlLauncher().launch(folder))
        co_return QStringLiteral("no application could show ") + folder.toLocalFile();
    co_return std::nullopt;
}
