/*
 * Draws the pictures and pages the back office answers itself, and keeps the files it hands back.
 * One path handler takes each GET request. Paths under /images/ that match the pattern are drawn
 * on the spot as PNG. Paths recorded in the shared OfficeUploads map come back from memory or from
 * disk, and two fixed paths give small HTML pages. officeStoreUpload and officeSampleFile are the
 * only writers of that map, so a file can be fetched only after one of them has returned its
 * address path.
 */
#include "office_pictures.h"

#include "office_state.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <map>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace {

// Uploaded files live on disk under the office's data folder; only their type and place
// are kept here, by address path.
struct OfficeUploads {
    struct File {
        QByteArray contentType;
        QString diskPath;
        QByteArray bytes; // a sample kept in memory, when diskPath is empty
    };
    // Keyed by the full address path, such as "/uploads/3-photo.png" or "/samples/<name>", because
    // servePath looks the request path up exactly.
    std::map<QString, File> files;
    // Numbers each upload so two files with the same name get different paths; it only grows, and
    // it advances even when the write later fails.
    qint64 next = 1;
};

// Provider and header pictures take the colour of the provider whose code is the name. Any other
// name, or a code with no provider, picks one of the six palette entries by hash, so one name
// keeps one colour.
QColor colourFor(const QString &group, const QString &name)
{
    if (group == QLatin1String("providers") || group == QLatin1String("headers"))
        if (const OfficeProvider *p = OfficeState::provider(name))
            return QColor(p->color);
    static const QColor palette[] = {QColor("#ff6b35"), QColor("#3f51b5"), QColor("#009688"),
                                     QColor("#e91e63"), QColor("#795548"), QColor("#607d8b")};
    return palette[qHash(name) % (sizeof(palette) / sizeof(palette[0]))];
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A photographed deposit slip: a paper sheet with a bank band and printed lines.
QByteArray receiptSlip(const QString &name)
{
    QImage image(QSize(360, 480), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor("#d7ccc8"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF sheet(30, 24, 300, 432);
    p.setBrush(QColor("#fffdf7"));
    p.drawRoundedRect(sheet, 8, 8);
    p.setBrush(colourFor(QStringLiteral("receipts"), name));
    p.drawRect(QRectF(sheet.left(), sheet.top() + 20, sheet.width(), 44));
    p.setBrush(QColor("#9e9e9e"));
    for (int i = 0; i < 9; ++i)
        p.drawRect(QRectF(sheet.left() + 24, sheet.top() + 96 + i * 30, i % 3 == 2 ? 140 : 250, 8));
    p.setBrush(QColor("#37474f"));
    p.drawRect(QRectF(sheet.left() + 24, sheet.bottom() - 70, 120, 16));
    p.end();
    return png(image);
}

// A badge in the brand colour: an icon, a wide header or a carousel banner by group.
QByteArray picture(const QString &group, QString name)
{
    // A "-dark" suffix asks for the dark tile and is cut off first, so "dia-dark" takes the same
    // colour as "dia".
    const bool dark = name.endsWith(QLatin1String("-dark"));
    if (dark)
        name.chop(5);
    const QColor colour = colourFor(group, name);
    QSize size(128, 128);
    if (group == QLatin1String("headers"))
        size = QSize(240, 160);
    else if (group == QLatin1String("banners"))
        size = QSize(800, 360);

    // Receipts ignore the size chosen above and the dark flag; only the name, with any "-dark"
    // removed, reaches receiptSlip.
    if (group == QLatin1String("receipts"))
        return receiptSlip(name);

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (group == QLatin1String("banners")) {
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, colour);
        g.setColorAt(1, colour.darker(180));
        p.setBrush(g);
        p.drawRoundedRect(image.rect(), 24, 24);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(QPoint(size.width() - 140, 120), 180, 180);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRect(48, 220, 260, 48), 24, 24);
    } else {
        // The tile is inset 6 on each side. The ring's radius is 0.32 of the shorter side and the
        // hole is 0.45 of that, so a 128 tile gives a 116 area, a ring of about 37 and a hole of
        // about 17.
        const QRectF area = QRectF(image.rect()).adjusted(6, 6, -6, -6);
        p.setBrush(dark ? QColor("#1e1e1e") : QColor(Qt::white));
        p.drawRoundedRect(area, 24, 24);
        p.setBrush(colour);
        const qreal r = std::min(area.width(), area.height()) * 0.32;
        p.drawEllipse(area.center(), r, r);
        p.setBrush(dark ? QColor("#1e1e1e") : QColor(Qt::white));
        p.drawEllipse(area.center(), r * 0.45, r * 0.45);
    }
    p.end();
    return png(image);
}

QByteArray page(const QString &title, const QString &text)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif\"><h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
        .toUtf8();
}

// Answers the paths outside the API: pictures, uploads and the two sample pages.
std::optional<ServerReply> servePath(BackOffice &bo, const ServerRequest &request)
{
    // Only GET is answered here; any other method, or a path matched by nothing below, gets no
    // reply from this handler.
    if (request.method != "GET")
        return std::nullopt;
    const QString path = QString::fromUtf8(request.path());
    // Allows six groups and a name of 1 to 40 lowercase letters, digits or hyphens with a ".png"
    // ending, anchored at both ends. "/images/providers/dia-dark.png" matches;
    // "/images/providers/DIA.png" does not.
    static const QRegularExpression image(
        QStringLiteral("^/images/(providers|headers|categories|banners|social|receipts)/([a-z0-9-]{1,40})\\.png$"));
    if (const auto m = image.match(path); m.hasMatch())
        return ServerReply::text(picture(m.captured(1), m.captured(2)), "image/png");
    const auto &files = bo.state<OfficeUploads>().files;
    if (const auto it = files.find(path); it != files.end()) {
        if (it->second.diskPath.isEmpty())
            return ServerReply::text(it->second.bytes, it->second.contentType)
                .withHeader("X-Content-Type-Options", "nosniff");
        // Disk files are read whole on each request; if the file has gone or can't be opened, the
        // reply is a 404 failure.
        QFile stored(it->second.diskPath);
        if (!stored.open(QIODevice::ReadOnly))
            return BackOffice::fail(QStringLiteral("The file is no longer available"), 404);
        return ServerReply::text(stored.readAll(), it->second.contentType)
            .withHeader("X-Content-Type-Options", "nosniff");
    }
    if (path == QLatin1String("/offers/data"))
        return ServerReply::text(page(QStringLiteral("Data offers"),
                                      QStringLiteral("Double data on every Dialog and Mobitel package this weekend.")),
                                 "text/html; charset=utf-8");
    if (path == QLatin1String("/downloads/tovix"))
        return ServerReply::text(page(QStringLiteral("Tovix"),
                                      QStringLiteral("This is the newest build of the app.")),
                                 "text/html; charset=utf-8");
    return std::nullopt;
}

} // namespace

QString officeSampleFile(BackOffice &bo, const QString &name, const QByteArray &contentType, const QByteArray &bytes)
{
    const QString path = QStringLiteral("/samples/") + name;
    bo.state<OfficeUploads>().files[path] = {contentType, {}, bytes};
    return path;
}

QByteArray officePng(const QImage &image)
{
    return png(image);
}

QString officeStoreUpload(BackOffice &bo, const OfficeFile &file)
{
    auto &uploads = bo.state<OfficeUploads>();
    // Only a tame name reaches the address and the disk; the folder is the office's own.
    QString safe = file.fileName.section(u'/', -1);
    // Only the part after the last slash is kept, and every character outside letters, digits,
    // dot, underscore and hyphen becomes "_", so "../my photo.png" turns into "my_photo.png".
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    // A name left empty, or one starting with a dot such as ".env", gets "file" in front: "file"
    // or "file.env".
    if (safe.isEmpty() || safe.startsWith(u'.'))
        safe.prepend(QStringLiteral("file"));
    // The counter comes first and only the last 60 characters of the name are kept, so the
    // extension survives; with next at 3, "photo.png" gives "/uploads/3-photo.png".
    const QString path = QStringLiteral("/uploads/%1-%2").arg(uploads.next++).arg(safe.right(60));
    // Served back only as a picture, a sound or a plain download.
    QByteArray type = file.contentType.toLatin1();
    // Only image, audio and PDF types keep their stated type; anything else goes back as a plain
    // download. SVG passes the "image/" test, so the next check turns it into a plain download
    // too.
    if (!type.startsWith("image/") && !type.startsWith("audio/") && type != "application/pdf")
        type = "application/octet-stream";
    if (type == "image/svg+xml")
        type = "application/octet-stream";
    const QString folder = bo.dataDir() + QStringLiteral("/uploads");
    QDir().mkpath(folder);
    // The disk name is the address path after "/uploads", so "/uploads/3-photo.png" is stored as
    // "<dataDir>/uploads/3-photo.png".
    const QString diskPath = folder + path.mid(QStringLiteral("/uploads").size());
    QSaveFile out(diskPath);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit returns an empty path and records nothing.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.commit())
        return {};
    uploads.files[path] = {type, diskPath};
    return path;
}

BACKOFFICE_ENDPOINTS(addPictureEndpoints)
{
    bo.setPathHandler(servePath);
}
