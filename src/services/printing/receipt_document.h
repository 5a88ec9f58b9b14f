#pragma once
#include "models/recharge_model.h"
#include "services/printing/pdf_page_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Sizes of the receipt page for one roll width, in points.
struct ReceiptPageMetrics {
    double pageWidth;
    double margin;
    double titleSize;
    double smallSize;
    double bodySize;
    double totalSize;
    // The width the thermal raster resolution is reckoned from (58 mm for the narrow roll,
    // whose page is 57 mm).
    double referenceWidth;

    // "80mm" is the wide roll; every other value the narrow one.
    static ReceiptPageMetrics forPaper(const QString &paperSize);
};

// The receipt of one recharge laid out on a one-page PDF as long as its content.
class ReceiptDocument {
public:
    static ReceiptDocument build(const RechargeModel &recharge, const QString &agentName,
                                 const QString &paperSize, const QString &webDomain);

    double pageHeight() const { return m_height; }
    // Every text drawn, top to bottom (a row gives its label, then its value).
    QStringList texts() const;
    QByteArray toPdf() const;

    // The receipt's date: the server's wall-clock time as "yyyy-MM-dd hh:mm AP".
    static QString formatDateTime(const QString &stamp);

private:
    struct TextItem {
        double x;
        double baseline;
        PdfFont font;
        double size;
        QString text;
    };
    struct Box {
        double x, top, width, height;
    };
    void centred(const QString &text, PdfFont font, double size);
    void row(const QString &label, PdfFont labelFont, double labelSize, const QString &value,
             PdfFont valueFont, double valueSize);
    void boxed(const QString &text, PdfFont font, double size);
    void gap(double points) { m_y += points; }
    double contentWidth() const { return m_metrics.pageWidth - 2 * m_metrics.margin; }

    ReceiptPageMetrics m_metrics{};
    double m_y = 0;
    double m_height = 0;
    std::vector<TextItem> m_texts;
    std::vector<Box> m_boxes;
};
