/*
 * Page state for the full-screen image. It forces landscape and immersive mode when built and
 * restores portrait and edge-to-edge when destroyed. It also offers static zoom and pan clamps for
 * the QML gestures.
 */
#include "screens/viewer/image_viewer_screen.h"

#include "app/page_stack.h"
#include "platform/display_mode.h"
#include "platform/platform.h"

#include <algorithm>

ImageViewerScreenState::ImageViewerScreenState(QObject *parent) : ScreenState(parent)
{
    DisplayMode &display = Platform::displayMode();
    display.setPreferredOrientations({ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight});
    display.setSystemUiMode(SystemUiMode::ImmersiveSticky);
}

// Portrait-up and edge-to-edge, whatever they were before the page opened.
ImageViewerScreenState::~ImageViewerScreenState()
{
    DisplayMode &display = Platform::displayMode();
    display.setPreferredOrientations({ScreenOrientation::PortraitUp});
    display.setSystemUiMode(SystemUiMode::EdgeToEdge);
}

void ImageViewerScreenState::setImageLink(const QString &link)
{
    if (m_imageLink == link)
        return;
    m_imageLink = link;
    emit imageLinkChanged();
}

double ImageViewerScreenState::clampZoom(double zoom)
{
    // NaN never equals itself, and std::clamp would pass NaN through unchanged.
    if (!(zoom == zoom)) // NaN
        return minZoom;
    return std::clamp(zoom, minZoom, maxZoom);
}

QPointF ImageViewerScreenState::clampPan(QPointF offset, QSizeF content, QSizeF view)
{
    auto axis = [](double at, double size, double space) {
        // With content 800 and space 1000 the offset is 100, which centres the content. With
        // content 1500 in space 1000, an offset of -700 clamps to -500.
        if (size <= space)
            return (space - size) / 2;
        return std::clamp(at, space - size, 0.0);
    };
    return {axis(offset.x(), content.width(), view.width()), axis(offset.y(), content.height(), view.height())};
}

void ImageViewerScreenState::close()
{
    // Without a navigator, nothing happens.
    if (PageStack *stack = navigator())
        stack->pop();
}
