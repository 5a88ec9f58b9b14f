#pragma once
#include "platform/print_spooler.h"

// The system print dialog (QPrintDialog). Printing to a PDF file writes the receipt's own
// PDF bytes; a real printer gets the pages drawn at its resolution.
class DialogPrintSpooler final : public PrintSpooler {
public:
    QCoro::Task<void> print(QString documentName, std::function<QByteArray()> document) override;
};
