#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// The system print dialog: it asks for the document (PDF bytes) each time it needs it.
class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    virtual QCoro::Task<void> print(QString documentName, std::function<QByteArray()> document) = 0;
};
