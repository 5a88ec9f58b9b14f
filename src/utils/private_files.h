#pragma once
// The app's own files hold customer numbers, balances and pictures: its folders are for
// the user alone (0700) and its files too (0600), whatever the umask says.
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace PrivateFiles {

constexpr QFileDevice::Permissions folderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing folder above it, each owner-only; folders that were
// there already are left as they are. False when `path` is not a folder afterwards.
bool makeFolder(const QString &path);
// One existing folder or file made owner-only; false when it is missing or cannot be changed.
bool restrictFolder(const QString &path);
bool restrictFile(const QString &path);
// The folder and everything under it: folders 0700, files 0600. Symbolic links are neither
// followed nor changed.
void restrictTree(const QString &folder);

// The folders the app writes on its own (settings, caches, shared receipts, picked pictures).
QStringList appFolders();
// At start: what an older build, or another umask, left open is closed.
void restrictAppFolders();

} // namespace PrivateFiles
