#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The three standard Helvetica faces every PDF reader carries, so nothing is embedded and
// text widths are the published metrics.
enum class PdfFont { Helvetica, HelveticaBold, HelveticaOblique };

namespace HelveticaMetrics {
// Width in points of the text set at the size. Characters outside WinAnsi count as "?".
double textWidth(const QString &text, PdfFont font, double size);
// The text in WinAnsi (Latin-1 range); anything else becomes "?".
QByteArray encode(const QString &text);
// Greedy word wrap to the width; a word wider than the width is cut between characters.
QStringList wrap(const QString &text, PdfFont font, double size, double maxWidth);
} // namespace HelveticaMetrics

// A one-page PDF of exact size (QPdfWriter rounds page sizes to whole points and embeds a
// substitute font). Coordinates are points from the top-left corner.
class PdfPageWriter {
public:
    PdfPageWriter(double width, double height);
    void text(double x, double baseline, PdfFont font, double size, const QString &text);
    // A black rectangle outline whose stroke lies inside the given box.
    void strokeRect(double x, double top, double width, double height, double lineWidth);
    QByteArray save() const;

    // Numbers as PDF writes them: fixed notation, at most six decimals, no trailing zeros.
    static QByteArray number(double value);

private:
    double m_width;
    double m_height;
    QByteArray m_content;
};
