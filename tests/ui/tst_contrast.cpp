#include <QtTest>

#include <cmath>

#include "theme/app_theme.h"
#include "theme/status_table.h"

namespace {
// The colour a translucent foreground shows over an opaque background.
QColor over(const QColor &fg, const QColor &bg)
{
    const double a = fg.alphaF();
    return QColor::fromRgbF(float(fg.redF() * a + bg.redF() * (1 - a)),
                            float(fg.greenF() * a + bg.greenF() * (1 - a)),
                            float(fg.blueF() * a + bg.blueF() * (1 - a)));
}

double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of a foreground drawn on a background, both as they reach the screen.
double contrast(const QColor &fg, const QColor &bg)
{
    const QColor back = bg.alpha() == 255 ? bg : over(bg, Qt::black);
    const double a = luminance(over(fg, back)), b = luminance(back);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor alpha(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

const QColor lockCardDark = QColor::fromRgba(0xFF1E1E1E);
const QColor lockExitDark = QColor::fromRgba(0xFF2C2C2C);

const QStringList statusWords{"success", "approved", "completed", "pending", "processing",
                              "active",  "started",  "failed",    "rejected", "error", "refunded"};
} // namespace

// Text reads at 4.5:1 and the edge of a button at 3:1 against what lies under it, for the
// colours the themes choose themselves.
class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("least");

        const ThemeData light = AppTheme::lightTheme(), dark = AppTheme::darkTheme();
        const double text = 4.5, edge = 3.0;
        // The exit question: its text, STAY's label and edge, and EXIT's edge where its fill
        // is almost the card's colour.
        QTest::newRow("light exit text") << light.colors.textMedium << light.cardColor << text;
        QTest::newRow("dark exit text") << alpha(dark.bodySmall.color, 0.7) << dark.cardColor << text;
        QTest::newRow("light stay label") << light.colors.accentText << light.cardColor << text;
        QTest::newRow("dark stay label") << dark.colors.accentText << dark.cardColor << text;
        QTest::newRow("dark lock stay label") << dark.colors.accentText << lockCardDark << text;
        QTest::newRow("light stay edge") << light.scheme.outline << light.cardColor << edge;
        QTest::newRow("dark exit edge on card") << dark.colors.danger << dark.cardColor << edge;
        QTest::newRow("dark exit edge on fill") << dark.colors.danger
                                                << over(alpha(dark.colors.inkButton, 0.8), dark.cardColor) << edge;
        QTest::newRow("dark lock exit edge on card") << dark.colors.danger << lockCardDark << edge;
        QTest::newRow("dark lock exit edge on fill") << dark.colors.danger << lockExitDark << edge;

        // The recharge detail's blue (the provider, CUSTOMER's label and edge) and the edge
        // that shows CLOSE's near-black fill on the dark card.
        QTest::newRow("light detail blue") << light.colors.detailBlue << light.cardColor << text;
        QTest::newRow("dark detail blue") << dark.colors.detailBlue << dark.cardColor << text;
        QTest::newRow("dark close edge on card") << dark.colors.inkButtonEdge << dark.cardColor << edge;
        QTest::newRow("dark close edge on fill") << dark.colors.inkButtonEdge << dark.colors.inkButton << edge;

        // The dark theme's pills (white letters) and badges.
        for (const QString &word : statusWords) {
            const StatusLook look = StatusTable::of(word, true);
            QTest::newRow(qPrintable("dark pill " + word)) << QColor(Qt::white) << look.pill << text;
            QTest::newRow(qPrintable("dark badge " + word)) << look.badgeText << look.badgeBackground << text;
        }
    }

    void pairs()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, least);
        const double got = contrast(foreground, background);
        QVERIFY2(got >= least, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(foreground.name(QColor::HexArgb), background.name(QColor::HexArgb))
                                              .arg(got, 0, 'f', 2)));
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
