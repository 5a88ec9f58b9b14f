/*
 * Writes single-page PDFs by hand using the standard Helvetica faces. HelveticaMetrics measures,
 * encodes and wraps text using the width tables. PdfPageWriter turns text and rectangle calls into
 * content-stream operators in PDF's bottom-up coordinates. save wraps that stream in seven fixed
 * objects with a cross-reference table. Callers wrap lines with HelveticaMetrics before placing
 * each one with text(), and save leaves the page unchanged, so it can be called more than once.
 */
#include "services/printing/pdf_page_writer.h"

#include <array>
#include <cmath>

namespace {

// Advance widths in 1/1000 em of the standard Helvetica faces, codes 32-126 then 160-255.
// Helvetica-Oblique shares the regular widths.
constexpr std::array<quint16, 191> regularWidths{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 278,
    333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333, 400,
    584, 333, 333, 333, 578, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611, 667,
    667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, 722,
    722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611, 556,
    556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278, 556,
    556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500,
};
constexpr std::array<quint16, 191> boldWidths{
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 278,
    333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 333, 737, 333, 400,
    584, 333, 333, 333, 611, 556, 278, 333, 333, 365, 556, 834, 834, 834, 611, 722,
    722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, 722,
    722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611, 556,
    556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278, 611,
    611, 611, 611, 611, 611, 611, 584, 611, 611, 611, 611, 611, 556, 611, 556,
};

// Codes 32-126 map to 0-94 and 160-255 to 95-190, matching the 191 entries; any other code is
// measured as '?'.
int widthIndex(uchar code)
{
    if (code >= 32 && code <= 126)
        return code - 32;
    if (code >= 160)
        return 95 + (code - 160);
    return '?' - 32;
}

QByteArray fontName(PdfFont font)
{
    // These names must match the /Resources font dictionary that save writes: F1 regular, F2 bold,
    // F3 oblique.
    switch (font) {
    case PdfFont::HelveticaBold:
        return "F2";
    case PdfFont::HelveticaOblique:
        return "F3";
    case PdfFont::Helvetica:
        break;
    }
    return "F1";
}

// A PDF literal string: backslash, parentheses and bytes outside printable ASCII escaped.
QByteArray literal(const QByteArray &bytes)
{
    QByteArray out("(");
    for (const char c : bytes) {
        const auto u = uchar(c);
        // For example, "a(b" becomes "(a\(b)".
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 32 || u > 126) {
            out += '\\';
            // Uses three octal digits, so byte 233 becomes \351.
            out += QByteArray::number(u, 8).rightJustified(3, '0');
        } else {
            out += c;
        }
    }
    out += ')';
    return out;
}

} // namespace

double HelveticaMetrics::textWidth(const QString &text, PdfFont font, double size)
{
    // The oblique face shares the regular table.
    const auto &table = font == PdfFont::HelveticaBold ? boldWidths : regularWidths;
    qint64 units = 0;
    for (const char c : encode(text))
        units += table[size_t(widthIndex(uchar(c)))];
    // Units are 1/1000 em, so 944 units at 10 points is 9.44 points.
    return double(units) * size / 1000.0;
}

QByteArray HelveticaMetrics::encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Latin-1 code points keep their single byte, which WinAnsi shares in these ranges.
        if ((u >= 32 && u <= 126) || (u >= 160 && u <= 255))
            out += char(u);
        else if (u == u'\t' || u == u'\n' || u == u'\r')
            out += ' ';
        else
            out += '?';
    }
    return out;
}

QStringList HelveticaMetrics::wrap(const QString &text, PdfFont font, double size, double maxWidth)
{
    // A text that fits, or any text when maxWidth is not positive, comes back unchanged as one
    // line, with its spaces kept.
    if (textWidth(text, font, size) <= maxWidth || maxWidth <= 0)
        return {text};
    QStringList lines;
    QString line;
    auto fits = [&](const QString &t) { return textWidth(t, font, size) <= maxWidth; };
    // Splitting on single spaces and skipping empty parts collapses runs of spaces in the wrapped
    // lines.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(candidate)) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        // A word too long for a line of its own is cut where it overflows.
        while (!fits(word)) {
            // n starts at 1, so each cut takes at least one character even when that character
            // alone is too wide, and the loop always ends.
            qsizetype n = 1;
            while (n < word.size() && fits(word.left(n + 1)))
                ++n;
            lines << word.left(n);
            word = word.mid(n);
        }
        // The rest of a cut word starts the next line.
        line = word;
    }
    // A too-wide text made only of spaces still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

PdfPageWriter::PdfPageWriter(double width, double height) : m_width(width), m_height(height) {}

QByteArray PdfPageWriter::number(double value)
{
    // Any non-finite value is written as "0" so that the content stays parseable.
    if (!std::isfinite(value))
        return "0";
    QByteArray text = QByteArray::number(value, 'f', 6);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // Small negatives print as "-0.000000", which the trimming turns into "-0".
    if (text == "-0")
        text = "0";
    return text;
}

void PdfPageWriter::text(double x, double baseline, PdfFont font, double size, const QString &text)
{
    // PDF measures y upward from the bottom, so the baseline is written as the page height minus
    // the baseline.
    m_content += "BT /" + fontName(font) + ' ' + number(size) + " Tf " + number(x) + ' '
        + number(m_height - baseline) + " Td " + literal(HelveticaMetrics::encode(text)) + " Tj ET\n";
}

void PdfPageWriter::strokeRect(double x, double top, double width, double height, double lineWidth)
{
    // PDF centres a stroke on its path, so the path is inset by half the line width. For example,
    // x 10, top 20, a 100 by 50 box with line width 2 on a 200-point page gives "11 131 98 48 re".
    const double half = lineWidth / 2;
    m_content += number(lineWidth) + " w " + number(x + half) + ' ' + number(m_height - top - height + half)
        + ' ' + number(width - lineWidth) + ' ' + number(height - lineWidth) + " re S\n";
}

QByteArray PdfPageWriter::save() const
{
    QByteArray out("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    std::vector<qsizetype> offsets;
    // Objects are numbered from 1 in call order, and their byte offsets are kept for the xref
    // table. The references below (2 0 R, 4-6 0 R, 7 0 R) depend on this order.
    auto object = [&](const QByteArray &body) {
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(m_width) + ' ' + number(m_height)
           + "] /Resources << /Font << /F1 4 0 R /F2 5 0 R /F3 6 0 R >> >> /Contents 7 0 R >>");
    for (const char *base : {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique"})
        object(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + base
               + " /Encoding /WinAnsiEncoding >>");
    // The length counts the content bytes exactly. Each operator line already ends in a newline,
    // so "endstream" follows directly.
    object("<< /Length " + QByteArray::number(m_content.size()) + " >>\nstream\n" + m_content
           + "endstream");
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list. Each entry is 20 bytes, with the offset padded to 10
    // digits.
    out += "xref\n0 " + QByteArray::number(qsizetype(offsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte where "xref" begins.
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size() + 1))
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}
