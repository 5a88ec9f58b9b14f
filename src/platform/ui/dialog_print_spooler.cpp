#include "platform/ui/dialog_print_spooler.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <memory>
#include "utils/log.h"

namespace {

bool writePdf(const QString &path, const QByteArray &pdf)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
}

bool paintPdf(QPrinter &printer, const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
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
    printer->setOutputFileName({});
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get());
    dialog->setWindowTitle(documentName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return;
    const QByteArray pdf = document();
    bool done = false;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        done = writePdf(printer->outputFileName(), pdf);
    else
        done = paintPdf(*printer, pdf);
    if (!done)
        qCWarning(lcPlatform).noquote() << "Printing the receipt" << documentName << "failed";
}
