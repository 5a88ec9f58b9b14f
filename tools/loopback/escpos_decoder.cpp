/*
 * Walks an ESC/POS byte stream command by command, keeping the raster images and the feed and cut
 * that end a print, and renders the raster blocks back into an image. The decoder knows four
 * commands. The first byte it cannot place stops decoding with an error that names the byte and
 * its offset, and blocks read before that stay in the result.
 */
#include "loopback/escpos_decoder.h"

#include <QPainter>

EscPosDecoded decodeEscPos(const QByteArray &stream)
{
    EscPosDecoded out;
    const auto *bytes = reinterpret_cast<const uchar *>(stream.constData());
    const qsizetype size = stream.size();
    qsizetype i = 0;
    auto fail = [&](const QString &why) {
        out.error = why + QStringLiteral(" at byte %1").arg(i);
        return out;
    };
    while (i < size) {
        if (i + 1 < size && bytes[i] == 0x1B && bytes[i + 1] == 0x40) {
            out.initialised = true;
            i += 2;
        } else if (i + 3 < size && bytes[i] == 0x1D && bytes[i + 1] == 0x76 && bytes[i + 2] == 0x30) {
            if (i + 8 > size)
                return fail(QStringLiteral("truncated raster header"));
            EscPosBlock block;
            block.widthBytes = bytes[i + 4] | (bytes[i + 5] << 8);
            block.rows = bytes[i + 6] | (bytes[i + 7] << 8);
            const qsizetype length = qsizetype(block.widthBytes) * block.rows;
            i += 8;
            if (i + length > size)
                return fail(QStringLiteral("truncated raster rows"));
            block.data = stream.mid(i, length);
            i += length;
            out.blocks << block;
        } else if (i + 2 < size && bytes[i] == 0x1B && bytes[i + 1] == 0x64) {
            // A later feed command replaces the count of an earlier one.
            out.fedLines = bytes[i + 2];
            i += 3;
        } else if (i + 3 < size && bytes[i] == 0x1D && bytes[i + 1] == 0x56 && bytes[i + 2] == 0x41) {
            // Counts as a cut only when the final argument is zero.
            out.cut = bytes[i + 3] == 0;
            i += 4;
        } else {
            return fail(QStringLiteral("unknown command 0x%1").arg(bytes[i], 2, 16, QLatin1Char('0')));
        }
    }
    // True only when these seven bytes, a feed of 4 and then a full cut, are the very last bytes
    // of the stream.
    out.fedAndCut = out.fedLines == 4 && out.cut && size >= 7 && stream.endsWith(QByteArray("\x1B\x64\x04\x1D\x56\x41\x00", 7));
    return out;
}

QImage EscPosDecoded::toImage() const
{
    int width = 0;
    int height = 0;
    for (const EscPosBlock &block : blocks) {
        width = std::max(width, block.widthBytes * 8);
        height += block.rows;
    }
    // At least one pixel each way, so a stream with no blocks still yields a valid white image;
    // blocks narrower than the widest leave white on their right.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    int top = 0;
    for (const EscPosBlock &block : blocks) {
        for (int y = 0; y < block.rows; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(top + y));
            for (int x = 0; x < block.widthBytes * 8; ++x) {
                const auto byte = uchar(block.data[qsizetype(y) * block.widthBytes + x / 8]);
                // Most significant bit first: x = 0 tests 0x80 and x = 7 tests 0x01; a set bit is
                // painted black.
                if (byte & (0x80 >> (x % 8)))
                    line[x] = qRgb(0, 0, 0);
            }
        }
        top += block.rows;
    }
    return image;
}
