/*
 * Lays out a recharge receipt as positioned text and rectangles, then writes them to a one-page
 * PDF. build walks a cursor m_y down the page: centred, row and boxed record items at the current
 * height and advance it, and gap adds blank space, so the call order is the order on paper. The
 * page height is known only once the last line is placed, so toPdf uses the height build stored.
 */
#include "services/printing/receipt_document.h"

#include "models/recharge_outcome.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"

namespace {
// One millimetre is 72/25.4 ≈ 2.835 points, so 57 mm ≈ 161.6 points and 80 mm ≈ 226.8 points.
constexpr double pointsPerMm = 72.0 / 25.4;
// A text line is 1.15 em high with its baseline 0.9 em below its top, which leaves room for
// Helvetica's descenders.
constexpr double lineFactor = 1.15;
constexpr double baselineFactor = 0.9;
const QString dashLine = QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - -");

// Failed breaks out to the final return, so any outcome value not listed also reads FAILED.
QString heading(RechargeOutcome outcome)
{
    switch (outcome) {
    case RechargeOutcome::Success:
        return QStringLiteral("RECHARGE SUCCESSFUL");
    case RechargeOutcome::Processing:
        return QStringLiteral("RECHARGE PROCESSING");
    case RechargeOutcome::Failed:
        break;
    }
    return QStringLiteral("RECHARGE FAILED");
}
} // namespace

ReceiptPageMetrics ReceiptPageMetrics::forPaper(const QString &paperSize)
{
    // Fields in order: page width, margin, title, small, body and total sizes, reference width;
    // the narrow roll leaves 161.6 − 2×4 ≈ 153.6 points of content width.
    if (paperSize == QLatin1String("80mm"))
        return {80 * pointsPerMm, 10, 20, 9, 10, 15, 80 * pointsPerMm};
    return {57 * pointsPerMm, 4, 16, 7, 8, 12, 58 * pointsPerMm};
}

QString ReceiptDocument::formatDateTime(const QString &stamp)
{
    return TimeStamp::serverWallClock(stamp);
}

void ReceiptDocument::centred(const QString &text, PdfFont font, double size)
{
    // Each wrapped line is centred by itself; at size 10 its baseline lies 9 points below the
    // cursor and the cursor drops 11.5 points per line.
    for (const QString &line : HelveticaMetrics::wrap(text, font, size, contentWidth())) {
        const double width = HelveticaMetrics::textWidth(line, font, size);
        m_texts.push_back({m_metrics.margin + (contentWidth() - width) / 2, m_y + baselineFactor * size,
                           font, size, line});
        m_y += lineFactor * size;
    }
}

void ReceiptDocument::row(const QString &label, PdfFont labelFont, double labelSize, const QString &value,
                          PdfFont valueFont, double valueSize)
{
    const double left = m_metrics.margin;
    const double right = m_metrics.margin + contentWidth();
    const double labelWidth = HelveticaMetrics::textWidth(label, labelFont, labelSize);
    // A value too long for the space beside its label wraps onto more right-aligned lines.
    const QStringList lines = HelveticaMetrics::wrap(value, valueFont, valueSize,
                                                     contentWidth() - labelWidth - labelSize / 2);
    // The first line is as tall as the larger font, so label and value share one baseline; for
    // TOTAL PAID on the wide roll (11 and 15) that baseline is 13.5 points below the cursor and
    // the line advances 17.25.
    const double lineSize = std::max(labelSize, valueSize);
    const double baseline = m_y + baselineFactor * lineSize;
    m_texts.push_back({left, baseline, labelFont, labelSize, label});
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double width = HelveticaMetrics::textWidth(lines[i], valueFont, valueSize);
        m_texts.push_back({right - width, baseline + double(i) * lineFactor * valueSize, valueFont,
                           valueSize, lines[i]});
    }
    // Extra value lines add one value-font line each: a size-8 row whose value wraps onto two
    // lines advances 9.2 + 9.2 = 18.4 points.
    m_y += lineFactor * lineSize + double(lines.size() - 1) * lineFactor * valueSize;
}

void ReceiptDocument::boxed(const QString &text, PdfFont font, double size)
{
    // A 1-point border, 3 points of space above and below the text, none at its sides.
    constexpr double border = 1;
    constexpr double padding = 3;
    // The box is as wide as the text plus its two borders, never wider than the content area.
    const double width = std::min(HelveticaMetrics::textWidth(text, font, size) + 2 * border, contentWidth());
    const double height = 2 * border + 2 * padding + lineFactor * size;
    const double x = m_metrics.margin + (contentWidth() - width) / 2;
    m_boxes.push_back({x, m_y, width, height});
    // The cursor steps to the text's top inside the box, centred places the text, then the cursor
    // steps past the bottom border; at size 8 the box is 2 + 6 + 9.2 = 17.2 points high.
    m_y += border + padding;
    centred(text, font, size);
    m_y += padding + border;
}

ReceiptDocument ReceiptDocument::build(const RechargeModel &recharge, const QString &agentName,
                                       const QString &paperSize, const QString &webDomain)
{
    ReceiptDocument d;
    d.m_metrics = ReceiptPageMetrics::forPaper(paperSize);
    const ReceiptPageMetrics &m = d.m_metrics;
    // Layout starts one margin below the page top, and the final height adds the same margin below
    // the last line.
    d.m_y = m.margin;

    d.centred(QStringLiteral("Tovix"), PdfFont::HelveticaBold, m.titleSize);
    d.gap(3);
    d.centred(QStringLiteral("Multi-Recharge Services"), PdfFont::Helvetica, m.smallSize);
    d.gap(8);
    d.boxed(heading(RechargeOutcomes::of(recharge.status)), PdfFont::HelveticaBold, m.bodySize);
    d.gap(8);
    const auto bodyRow = [&](const QString &label, const QString &value, bool boldValue) {
        d.row(label, PdfFont::Helvetica, m.bodySize, value,
              boldValue ? PdfFont::HelveticaBold : PdfFont::Helvetica, m.bodySize);
    };
    bodyRow(QStringLiteral("Date:"), formatDateTime(recharge.createdTime), false);
    d.gap(3);
    bodyRow(QStringLiteral("Target No:"), recharge.phoneNo, true);
    d.gap(3);
    bodyRow(QStringLiteral("Provider:"), recharge.providerDisplayName().toUpper(), true);
    d.gap(3);
    bodyRow(QStringLiteral("Ref No:"),
            QLatin1Char('#') + recharge.referenceNumber.value_or(QStringLiteral("N/A")), false);
    // The transaction and agent rows, with the gap before each, appear only when there is text to
    // show.
    if (recharge.operatorTransactionDetail && !recharge.operatorTransactionDetail->isEmpty()) {
        d.gap(3);
        bodyRow(QStringLiteral("Txn ID:"), *recharge.operatorTransactionDetail, false);
    }
    if (!agentName.isEmpty()) {
        d.gap(3);
        bodyRow(QStringLiteral("Agent:"), agentName, true);
    }
    d.gap(6);
    d.centred(dashLine, PdfFont::Helvetica, m.smallSize);
    d.gap(4);
    d.row(QStringLiteral("TOTAL PAID:"), PdfFont::HelveticaBold, m.bodySize + 1,
          QStringLiteral("Rs. ") + NumberText::fixed(recharge.amount, 2), PdfFont::HelveticaBold, m.totalSize);
    d.gap(4);
    d.centred(dashLine, PdfFont::Helvetica, m.smallSize);
    d.gap(8);
    d.centred(QStringLiteral("Thank you for your business!"), PdfFont::HelveticaOblique, m.smallSize + 1);
    d.centred(QStringLiteral("Powered by ") + webDomain, PdfFont::Helvetica, m.smallSize);
    d.m_height = d.m_y + m.margin;
    return d;
}

QStringList ReceiptDocument::texts() const
{
    QStringList out;
    for (const TextItem &item : m_texts)
        out << item.text;
    return out;
}

QByteArray ReceiptDocument::toPdf() const
{
    PdfPageWriter writer(m_metrics.pageWidth, m_height);
    // Boxes are stroked first, 1 point wide, so text is drawn over any border it meets.
    for (const Box &box : m_boxes)
        writer.strokeRect(box.x, box.top, box.width, box.height, 1);
    for (const TextItem &item : m_texts)
        writer.text(item.x, item.baseline, item.font, item.size, item.text);
    return writer.save();
}
