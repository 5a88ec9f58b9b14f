// tovix_receipt_printer: shows what a thermal printer would print.
//   tovix_receipt_printer decode STREAM.bin OUT.png
//   tovix_receipt_printer listen [PORT] [FOLDER]
// The listener takes connections on 127.0.0.1 only (default port 9100) and writes each job
// as job-N.bin and job-N.png into FOLDER (default: the current folder).
#include "loopback/escpos_decoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

namespace {

QTextStream &out()
{
    // One stream for all output, made on first use; each message ends with Qt::endl, which flushes
    // it.
    static QTextStream stream(stdout);
    return stream;
}

bool writePng(const QByteArray &stream, const QString &png)
{
    const EscPosDecoded decoded = decodeEscPos(stream);
    // Rows are summed over every raster block, but the row width printed below comes from the
    // first block only.
    int rows = 0;
    for (const EscPosBlock &block : decoded.blocks)
        rows += block.rows;
    out() << stream.size() << " bytes, " << decoded.blocks.size() << " raster block(s), " << rows << " rows";
    if (!decoded.blocks.isEmpty())
        out() << ", " << decoded.blocks.first().widthBytes << " bytes a row";
    out() << (decoded.initialised ? "" : ", no ESC @") << (decoded.fedAndCut ? ", fed and cut" : ", no feed and cut")
          << Qt::endl;
    if (!decoded.error.isEmpty())
        out() << "stream error: " << decoded.error << Qt::endl;
    // The image is saved even when the decoder reported an error, so a partly decoded job still
    // leaves a PNG to inspect.
    if (!decoded.toImage().save(png)) {
        out() << "cannot write " << png << Qt::endl;
        return false;
    }
    out() << "wrote " << png << Qt::endl;
    // Success needs both a written PNG and an error-free stream, so `decode` exits with 1 in
    // either failing case.
    return decoded.error.isEmpty();
}

int decode(const QString &in, const QString &png)
{
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        out() << "cannot read " << in << Qt::endl;
        return 1;
    }
    return writePng(file.readAll(), png) ? 0 : 1;
}

int listen(QCoreApplication &app, quint16 port, const QString &folder)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, port)) {
        out() << "cannot listen on 127.0.0.1:" << port << ": " << server.errorString() << Qt::endl;
        return 1;
    }
    out() << "printer listening on 127.0.0.1:" << server.serverPort() << ", jobs go to " << folder << Qt::endl;
    // Lives on this function's stack and is captured by reference; this holds because app.exec()
    // runs inside this call.
    int jobs = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &app, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // One heap buffer per connection gathers the whole job; it is freed in the
            // disconnected handler.
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] { *buffer += socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, &app, [&, socket, buffer] {
                *buffer += socket->readAll();
                // Jobs are numbered from 1 each run, so files left by an earlier run are
                // overwritten.
                const QString base = QDir(folder).filePath(QStringLiteral("job-%1").arg(++jobs));
                QFile raw(base + QStringLiteral(".bin"));
                if (raw.open(QIODevice::WriteOnly))
                    raw.write(*buffer);
                // The PNG is attempted even when the .bin file could not be opened.
                writePng(*buffer, base + QStringLiteral(".png"));
                delete buffer;
                // deleteLater, because this runs inside the socket's own disconnected signal.
                socket->deleteLater();
            });
        }
    });
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("decode"))
        return decode(args[1], args[2]);
    if (!args.isEmpty() && args[0] == QLatin1String("listen") && args.size() <= 3) {
        bool ok = true;
        // With no PORT the default is 9100; 0 lets the system pick one, and the port actually
        // chosen is printed.
        const int port = args.size() > 1 ? args[1].toInt(&ok) : 9100;
        if (!ok || port < 0 || port > 65535) {
            out() << "bad port " << args[1] << Qt::endl;
            return 2;
        }
        // FOLDER is used as given and is not created when it does not exist.
        return listen(app, quint16(port), args.size() > 2 ? args[2] : QDir::currentPath());
    }
    out() << "usage: tovix_receipt_printer decode STREAM.bin OUT.png\n"
             "       tovix_receipt_printer listen [PORT] [FOLDER]"
          << Qt::endl;
    return 2;
}
