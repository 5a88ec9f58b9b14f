/*
 * Renders an in-memory PDF page by page to images through QtPdf, waiting in a local event loop
 * only when loading does not finish at once.
 */
#include "services/printing/ui/pdf_rasterizer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPdfDocument>

QList<QImage> PdfRasterizer::rasterize(const QByteArray &pdf, double dotsPerInch, QString *error)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // A random-access device loads at once; anything else would report through the status.
    if (document.status() == QPdfDocument::Status::Loading) {
        QEventLoop loop;
        QObject::connect(&document, &QPdfDocument::statusChanged, &loop, [&](QPdfDocument::Status s) {
            if (s != QPdfDocument::Status::Loading)
                loop.quit();
        });
        loop.exec();
    }
    // Every failure fills *error and returns an empty list; success leaves *error untouched, so
    // callers must pass it in empty.
    if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None) {
        *error = QStringLiteral("the receipt PDF could not be read");
        return {};
    }
    QList<QImage> pages;
    // A document with no pages gives an empty list and no error.
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        // Points are 1/72 inch: a 72-point-wide page at 300 dpi becomes 300 pixels, rounded to the
        // nearest whole pixel.
        const QSize pixels(qRound(points.width() * dotsPerInch / 72.0), qRound(points.height() * dotsPerInch / 72.0));
        if (pixels.isEmpty()) {
            *error = QStringLiteral("page %1 of the receipt has no size").arg(page + 1);
            return {};
        }
        QImage image = document.render(page, pixels);
        if (image.isNull()) {
            *error = QStringLiteral("page %1 of the receipt could not be rendered").arg(page + 1);
            return {};
        }
        pages << image;
    }
    return pages;
}
