/*
 * Shows the print dialog without blocking and asks for the PDF bytes only once it is accepted. A
 * print-to-PDF destination gets those bytes written unchanged; any other printer gets each page
 * drawn as an image at its resolution. Failures are only logged: the returned task carries no
 * outcome.
 */
#include "platform/ui/dialog_print_spooler.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include "utils/file_writes.h"
#include "utils/log.h"

namespace {

// A file chosen in the dialog: an old one of that name stays whole if this one fails.
FileWrites::Result writePdf(const QString &path, const QByteArray &pdf)
{
    return FileWrites::replace(path, pdf);
}

bool paintPdf(QPrinter &printer, const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Bytes that do not load as a PDF fail before the printer is touched.
    if (document.status() != QPdfDocument::Status::Ready)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    for (int page = 0; page < document.pageCount(); ++page) {
        // Every page after the first starts on a new sheet.
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        // Points are 1/72 inch: a 595 x 842 point page at 600 dpi becomes 4958 x 7017 pixels.
        const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
        painter.drawImage(QPoint(0, 0), document.render(page, pixels));
    }
    return painter.end();
}

} // namespace

QCoro::Task<void> DialogPrintSpooler::print(QString documentName, std::function<QByteArray()> document)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    // Cleared so that a file name present after the dialog can only come from the user's choice.
    printer->setOutputFileName({});
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get());
    dialog->setWindowTitle(documentName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    // A cancelled dialog returns before document() runs, so no PDF is built.
    if (result != QDialog::Accepted)
        co_return;
    const QByteArray pdf = document();
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        const FileWrites::Result written = writePdf(printer->outputFileName(), pdf);
        if (!written.ok())
            qCWarning(lcPlatform).noquote() << "Printing the receipt" << documentName << "failed:"
                                            << FileWrites::causeText(written.cause);
    } else if (!paintPdf(*printer, pdf)) {
        qCWarning(lcPlatform).noquote() << "Printing the receipt" << documentName << "failed";
    }
}
