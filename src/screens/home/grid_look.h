#pragma once
#include <QVariantMap>
#include <optional>

#include "models/uisettings_model.h"

// The look of a grid of tiles (services, providers) from the server's settings, or the
// grid's own defaults when none are known.
struct GridLookDefaults {
    double aspect;   // tile width / height
    double iconSize;
    int fontWeight;
};

namespace GridLook {
// Keys: aspect, iconSize, fontWeight, shape, containerColor, containerOpacity, separator,
// separatorWidth, separatorThickness, separatorColor, boxSize.
QVariantMap of(const std::optional<GridThemeSettings> &settings, const GridLookDefaults &defaults);
}
