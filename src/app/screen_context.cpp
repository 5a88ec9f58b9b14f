/*
 * Stores a context on a QQmlEngine as a dynamic QObject property and reads it back, so any object
 * that engine made can find its context. FixedScreenContext answers from the Parts it was given.
 * It returns the holders as given and makes a sign-in view over auth on first request when none
 * was given. The dialog host and services are asserted present, and platform facilities left null
 * fall back to the process-wide instances.
 */
#include "app/screen_context.h"

#include "app/sign_in_view.h"
#include "platform/image_picker.h"
#include "platform/settings_channel.h"
#include "platform/share_sheet.h"
#include "services/storage_service.h"

#include <QQmlEngine>

namespace {
constexpr char contextProperty[] = "_tovixScreenContext";
}

ScreenContext *ScreenContext::ofEngine(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    // qobject_cast gives nullptr when the property is unset or holds some other kind of object.
    return qobject_cast<ScreenContext *>(engine->property(contextProperty).value<QObject *>());
}

ScreenContext *ScreenContext::of(const QObject *object)
{
    // qmlEngine() is null for an object QML did not make, so such an object gets nullptr here.
    return object ? ofEngine(qmlEngine(object)) : nullptr;
}

void ScreenContext::install(QQmlEngine *engine, ScreenContext *context)
{
    // The engine keeps a plain pointer and takes no ownership; a second install replaces the
    // first.
    engine->setProperty(contextProperty, QVariant::fromValue<QObject *>(context));
}

SignInView *FixedScreenContext::signIn() const
{
    if (m_parts.signIn)
        return m_parts.signIn;
    // The view is made once and cached in the mutable QPointer; with no auth given, it stays null.
    if (!m_authSignIn && m_parts.auth)
        m_authSignIn = new AuthSignInView(m_parts.auth);
    return m_authSignIn;
}

// A part a page asks for and its context was not given is the builder's mistake.
DialogHost *FixedScreenContext::dialogs() const
{
    // In release builds the assertion is compiled out and a missing host comes back as null.
    Q_ASSERT_X(m_parts.dialogs, "FixedScreenContext", "no dialog host given");
    return m_parts.dialogs;
}

const StorageService &FixedScreenContext::storage() const
{
    Q_ASSERT_X(m_parts.storage, "FixedScreenContext", "a page asked for stores the context was not given");
    return *m_parts.storage;
}

ApiService *FixedScreenContext::api() const
{
    Q_ASSERT_X(m_parts.services.api, "FixedScreenContext", "no client given");
    return m_parts.services.api;
}

UpdateService *FixedScreenContext::updates() const
{
    Q_ASSERT_X(m_parts.services.updates, "FixedScreenContext", "no update service given");
    return m_parts.services.updates;
}

NetworkImageCache *FixedScreenContext::images() const
{
    Q_ASSERT_X(m_parts.services.images, "FixedScreenContext", "no picture cache given");
    return m_parts.services.images;
}

ToastHub *FixedScreenContext::toasts() const
{
    Q_ASSERT_X(m_parts.services.toasts, "FixedScreenContext", "no toast hub given");
    return m_parts.services.toasts;
}

ImagePicker *FixedScreenContext::imagePicker() const
{
    // Example: a test that gives no picker gets ImagePicker::instance(), the process-wide one.
    return m_parts.services.imagePicker ? m_parts.services.imagePicker : &ImagePicker::instance();
}

ImageCropper *FixedScreenContext::imageCropper() const
{
    return m_parts.services.imageCropper ? m_parts.services.imageCropper : &ImageCropper::instance();
}

ShareSheet *FixedScreenContext::shareSheet() const
{
    return m_parts.services.shareSheet ? m_parts.services.shareSheet : &ShareSheet::instance();
}

SettingsChannel *FixedScreenContext::settingsChannel() const
{
    return m_parts.services.settingsChannel ? m_parts.services.settingsChannel : &SettingsChannel::instance();
}
