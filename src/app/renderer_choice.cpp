/*
 * Picks the scene graph before the first window is made. apply() reads QT_QUICK_BACKEND and probes
 * an OpenGL context only when that variable is empty. It then hands both to choose(), which
 * touches no global state and decides from its arguments alone. The graphics API is set only when
 * the probe's choice is software, and every choice is logged to stderr with its reason.
 */
#include "app/renderer_choice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QRegularExpression>
#include <cstdio>

using namespace RendererChoice;

Choice RendererChoice::choose(const QString &forced, const std::optional<QString> &renderer)
{
    if (!forced.isEmpty()) {
        // Only "software", in any letter case, counts as software; any other forced backend is
        // reported as Default, though the reason still names it.
        const bool software = forced.compare(QLatin1String("software"), Qt::CaseInsensitive) == 0;
        return {software ? Scene::Software : Scene::Default, QStringLiteral("QT_QUICK_BACKEND=") + forced};
    }
    if (!renderer)
        return {Scene::Software, QStringLiteral("no OpenGL context")};
    // Example: a renderer named "Mesa llvmpipe" matches the word llvmpipe and gives Software,
    // while a GPU name that matches none of these gives Default.
    static const QRegularExpression cpuDrawn(QStringLiteral("\\b(llvmpipe|softpipe|swrast)\\b|software rasterizer"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString name = QStringLiteral("OpenGL renderer \"%1\"").arg(*renderer);
    return {cpuDrawn.match(*renderer).hasMatch() ? Scene::Software : Scene::Default, name};
}

std::optional<QString> RendererChoice::probeOpenGl()
{
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A context that cannot be made current gives nullopt, the same as no context at all, so
    // choose() falls to software.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // A null GL_RENDERER gives an empty name rather than nullopt: it matches nothing and keeps
    // Default.
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

Choice RendererChoice::apply()
{
    const QString forced = qEnvironmentVariable("QT_QUICK_BACKEND");
    const Choice choice = choose(forced, forced.isEmpty() ? probeOpenGl() : std::nullopt);
    // Qt reads QT_QUICK_BACKEND itself; only the probe's choice is set here.
    if (forced.isEmpty() && choice.scene == Scene::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    std::fprintf(stderr, "tovix: drawing with the %s scene graph (%s)\n",
                 choice.scene == Scene::Software ? "software" : "default", qPrintable(choice.reason));
    return choice;
}
