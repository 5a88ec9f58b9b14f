#pragma once
#include <QImage>

// A Gaussian blur on the CPU, for pictures made once (shadows, a snapshot behind an overlay):
// every renderer draws the result, where a shader blur draws on the OpenGL one alone.
namespace SoftBlur {

// `image` blurred with a standard deviation of `sigma` pixels, as premultiplied ARGB32.
// Beyond its edges the picture counts as transparent, or, with `clampEdges`, as its own edge
// pixels (a snapshot whose borders must not darken).
QImage gaussian(const QImage &image, double sigma, bool clampEdges = false);

} // namespace SoftBlur
