#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Where each QML file of the module sits: files keep their folders in the module, and pages
// and dialogs are asked for by type name. The table is made by the build from the module's
// file list (src/CMakeLists.txt), so a file that moves needs no edit in code.
namespace ModuleFiles {

// The file of a type of the module ("HomeScreen" -> "screens/home/HomeScreen.qml"); empty
// when the module has no such type.
QString path(const QString &typeName);
// Its address in the resources; an empty address when the module has no such type.
QUrl source(const QString &typeName);

} // namespace ModuleFiles

// The same for QML: the dialog layer loads a dialog by its type name.
class ModuleFileIndex : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ModuleFiles)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QUrl source(const QString &typeName) const { return ModuleFiles::source(typeName); }
};
