#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// Hands files and a text to another application. On the desktop, which has no share sheet,
// the files are revealed in the file manager through the URL launcher.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // An error text when the files could not be handed on.
    virtual QCoro::Task<std::optional<QString>> shareFiles(QStringList paths, QString text) = 0;

    // The one in use: the desktop one unless a test installed its own (nullptr restores it).
    static ShareSheet &instance();
    static void setInstance(ShareSheet *sheet);

    // The folder of pictures made for sharing: the app's own cache folder, not the shared
    // temporary directory where another user could place or read the file first.
    static QString shareFolder();
    // Writes the bytes atomically as shareFolder()/fileName (an earlier file is replaced).
    // Gives the path, or an error text.
    static QString writeSharedFile(const QString &fileName, const QByteArray &bytes, QString *error);
};

class DesktopShareSheet final : public ShareSheet {
public:
    QCoro::Task<std::optional<QString>> shareFiles(QStringList paths, QString text) override;
};
