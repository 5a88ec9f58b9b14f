#pragma once
#include <QString>
#include <optional>

// The scene graph the window draws with, chosen once before the first window. An OpenGL that
// is itself drawn on the CPU (Mesa's llvmpipe, softpipe, swrast) redraws the whole window for
// every change; Qt Quick's software renderer repaints only what changed. A real GPU keeps
// Qt's default.
namespace RendererChoice {

enum class Scene { Default, Software };

struct Choice {
    Scene scene = Scene::Default;
    // For the log line: what the choice rests on.
    QString reason;
};

// `forced` is QT_QUICK_BACKEND's value (empty when unset), which wins either way; `renderer`
// is the OpenGL renderer's name (GL_RENDERER), nullopt when no OpenGL context could be made.
Choice choose(const QString &forced, const std::optional<QString> &renderer);

// GL_RENDERER of a context made on an offscreen surface; nullopt when none can be made.
// Needs the application object.
std::optional<QString> probeOpenGl();

// Chooses (probing only when nothing is forced), sets the scene graph and logs the choice.
Choice apply();

} // namespace RendererChoice
