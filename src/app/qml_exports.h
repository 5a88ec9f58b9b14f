#pragma once
// QML singletons that are parts of the engine's screen context, and the core's enums that QML
// reads. Types of the UI library register themselves (QML_ELEMENT in their own header).
#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "providers/shell_page.h"
#include "utils/dialog_host.h"
#include "utils/log.h"

namespace qmlexport {
// The part of the engine's screen context, owned by C++; nothing (and a warning) without one.
template <typename T>
T *fromContext(QQmlEngine *engine, T *(ScreenContext::*part)() const, const char *name)
{
    ScreenContext *context = ScreenContext::ofEngine(engine);
    T *object = context ? (context->*part)() : nullptr;
    if (!object) {
        qCWarning(lcApp, "%s read without a screen context that has it", name);
        return nullptr;
    }
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
} // namespace qmlexport

// QML singleton `Type`: the screen context's `part()`. moc expands the macro, so each line
// below is one registration.
#define TOVIX_CONTEXT_SINGLETON(Type, part)                                              \
    struct Type##Foreign {                                                               \
        Q_GADGET                                                                         \
        QML_FOREIGN(Type)                                                                \
        QML_NAMED_ELEMENT(Type)                                                          \
        QML_SINGLETON                                                                    \
    public:                                                                              \
        static Type *create(QQmlEngine *engine, QJSEngine *)                             \
        {                                                                                \
            return qmlexport::fromContext(engine, &ScreenContext::part, #Type);          \
        }                                                                                \
    };

TOVIX_CONTEXT_SINGLETON(RootNavigator, rootNavigator)
TOVIX_CONTEXT_SINGLETON(DialogHost, dialogs)

// QML: ShellPage.History and the others. Enums only, so registered as a namespace: a value
// type may not have an upper-case name.
namespace ShellPageForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ShellPage)
QML_NAMED_ELEMENT(ShellPage)
} // namespace ShellPageForeign
