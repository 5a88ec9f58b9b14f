/*
 * Keeps one Theme for the whole app and swaps its whole ThemeData between light and dark, emitting
 * changed once per real switch.
 */
#include "theme/theme.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "providers/theme_provider.h"

Theme::Theme(QObject *parent) : QObject(parent), values(AppTheme::lightTheme()) {}

Theme *Theme::instance()
{
    static Theme *theme = new Theme();
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = instance();
    // The engine must not delete the shared object, which it did not create.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void Theme::setDark(bool dark)
{
    // Same brightness: nothing is emitted, so bindings are not re-evaluated.
    if (dark == values.dark)
        return;
    values = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    emit changed();
}

void Theme::setProvider(ThemeProvider *provider)
{
    disconnect(following);
    following = {};
    if (!provider)
        return;
    const auto follow = [this, provider] {
        setDark(provider->themeMode() == ThemeProvider::ThemeMode::Dark);
    };
    following = connect(provider, &ThemeProvider::changed, this, follow);
    // Applied at once so the theme matches the provider now, not only after its next change.
    follow();
}

QColor Theme::tint(const QColor &colour, qreal opacity) const
{
    QColor c = colour;
    // Scales any alpha the colour already has: opacity 0.5 on a colour at alpha 0.4 gives 0.2.
    c.setAlphaF(colour.alphaF() * opacity);
    return c;
}
