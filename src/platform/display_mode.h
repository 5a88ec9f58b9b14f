#pragma once
#include <QList>

// The orientations a page allows and how the system bars show: the full-screen image viewer
// turns to landscape and hides the bars while it is open.
enum class ScreenOrientation { PortraitUp, LandscapeLeft, LandscapeRight };
enum class SystemUiMode { EdgeToEdge, ImmersiveSticky };

class DisplayMode {
public:
    virtual ~DisplayMode() = default;
    virtual void setPreferredOrientations(const QList<ScreenOrientation> &orientations) = 0;
    virtual void setSystemUiMode(SystemUiMode mode) = 0;
};

// A desktop window has neither orientation nor system bars: both calls have no effect.
class DesktopDisplayMode final : public DisplayMode {
public:
    void setPreferredOrientations(const QList<ScreenOrientation> &) override {}
    void setSystemUiMode(SystemUiMode) override {}
};
