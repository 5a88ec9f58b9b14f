#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Reads an ESC/POS raster stream back, as a thermal printer would: what a test or a person
// checks instead of paper.
struct EscPosBlock {
    int widthBytes = 0;
    int rows = 0;
    QByteArray data; // rows * widthBytes bytes
};

struct EscPosDecoded {
    bool initialised = false; // began with ESC @
    QList<EscPosBlock> blocks;
    int fedLines = -1;        // ESC d n
    bool cut = false;         // GS V 65 0
    bool fedAndCut = false;   // ended with ESC d 4, GS V 65 0
    QString error;            // empty when the stream read cleanly

    // The blocks stacked top to bottom, black ink on white.
    QImage toImage() const;
};

EscPosDecoded decodeEscPos(const QByteArray &stream);
