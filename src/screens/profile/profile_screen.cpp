/*
 * Backs the agent's profile page: it turns the signed-in user held by the auth provider into
 * header data and five keyed row lists, and runs each change the page offers. contextReady
 * connects to the auth provider so each notification redraws the four user-dependent lists, while
 * the management rows are fixed and set once in the constructor. Dialog changes go through
 * applyChange, which marks the page busy, awaits the request and closes the remembered dialog
 * unless the change was surely not made. Longer flows run as detached coroutines that test a
 * QPointer after each await.
 */
#include "screens/profile/profile_screen.h"

#include "app/root_navigator.h"
#include "platform/image_picker.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "services/network_image_cache.h"
#include "services/update_service.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/keyed_list_model.h"
#include "utils/number_text.h"
#include "utils/phone_countries.h"
#include "utils/toast_hub.h"
#include "widgets/confirm_question.h"
#include "widgets/update_dialog_prompt.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {
QString rupees(double amount)
{
    return NumberText::rupees(amount);
}

// The label doubles as the row's model key, so labels within one list must differ; these rows
// always have divider false, only the separate divider row sets it true.
QVariantMap moneyRow(const QString &label, double amount, const QString &tone = {}, bool bold = false)
{
    return {{QStringLiteral("key"), label},    {QStringLiteral("label"), label},
            {QStringLiteral("amount"), rupees(amount)}, {QStringLiteral("tone"), tone},
            {QStringLiteral("bold"), bold},    {QStringLiteral("divider"), false}};
}

// One info row before itemRow converts it; activateRow looks at edit first and at action only when
// edit matches none of its values.
struct Item {
    QString icon;
    QString label;
    QString value;
    QString edit = {};
    QString action = {};
    QString tone = {};
};

// The page's words for how a profile change ended (the holder tells them, also once the page
// closed): the success toast it names, and for the OTP number the holder's failure text.
std::function<std::optional<Toast>(const ChangeReport &)> doneWords(const QString &done)
{
    // Only a Done end gives a toast, the named success; any other end shows nothing from the page.
    return [done](const ChangeReport &report) -> std::optional<Toast> {
        if (report.end != ChangeEnd::Done)
            return std::nullopt;
        return Toast::success(done);
    };
}

// Unlike doneWords, a failure that carries text shows that text as an error toast; a failure with
// empty text shows nothing.
std::optional<Toast> otpWords(const ChangeReport &report, const QString &done)
{
    if (report.end == ChangeEnd::Done)
        return Toast::success(done);
    if (report.failure.isEmpty())
        return std::nullopt;
    return Toast::error(report.failure);
}

// Every end other than Done, whatever it is, shows the same error toast.
std::optional<Toast> photoRemovalWords(const ChangeReport &report)
{
    if (report.end == ChangeEnd::Done)
        return Toast::success(QStringLiteral("Profile photo removed successfully"));
    return Toast::error(QStringLiteral("Failed to remove photo. Please try again."));
}

// "Check for Update" gives "checkForUpdateRow", "NIC Number" "nicNumberRow": the row's object name.
QString rowName(const QString &label)
{
    // Splits on runs of characters other than ASCII letters and digits, lower-cases each word and
    // capitalises all but the first: "OTP Verification Number" gives "otpVerificationNumberRow";
    // the static expression is built once.
    static const QRegularExpression gaps(QStringLiteral("[^A-Za-z0-9]+"));
    QString name;
    for (const QString &word : label.split(gaps, Qt::SkipEmptyParts)) {
        const QString lower = word.toLower();
        name += name.isEmpty() ? lower : lower.left(1).toUpper() + lower.mid(1);
    }
    return name + QStringLiteral("Row");
}

QVariantMap itemRow(const Item &item)
{
    // A row without a value shows its label there instead.
    return {{QStringLiteral("key"), item.label},
            {QStringLiteral("name"), rowName(item.label)},
            {QStringLiteral("icon"), item.icon},
            {QStringLiteral("label"), item.label},
            {QStringLiteral("value"), item.value.isEmpty() ? item.label : item.value},
            {QStringLiteral("edit"), item.edit},
            {QStringLiteral("action"), item.action},
            {QStringLiteral("tone"), item.tone}};
}

QString orText(const std::optional<QString> &value, const QString &absent)
{
    return value ? *value : absent;
}

const QString notSet = QStringLiteral("Not Set");
} // namespace

// Each list is keyed on its "key" field and is parented to this object; management rows depend on
// no user, so they are set here once and never redrawn.
ProfileScreenState::ProfileScreenState(QObject *parent)
    : ScreenState(parent), m_financial(new KeyedListModel(QStringLiteral("key"), this)),
      m_personal(new KeyedListModel(QStringLiteral("key"), this)),
      m_business(new KeyedListModel(QStringLiteral("key"), this)),
      m_access(new KeyedListModel(QStringLiteral("key"), this)),
      m_management(new KeyedListModel(QStringLiteral("key"), this))
{
    m_management->setRows(managementRowsOf());
}

ProfileScreenState::~ProfileScreenState() = default;

void ProfileScreenState::contextReady()
{
    // Any change notified by the auth provider rebuilds all four user lists and emits changed,
    // which also refreshes the header.
    connect(auth(), &AuthProvider::changed, this, &ProfileScreenState::redraw);
    connect(appData(), &AppDataProvider::bannersChanged, this, &ProfileScreenState::bannersChanged);
    redraw();
}

void ProfileScreenState::redraw()
{
    const std::optional<UserModel> &user = auth()->user();
    m_financial->setRows(financialRowsOf(user));
    m_personal->setRows(personalRowsOf(user));
    m_business->setRows(businessRowsOf(user));
    m_access->setRows(accessRowsOf(user));
    emit changed();
}

QVariantMap ProfileScreenState::header() const
{
    // With auth() null the header gets the no-user defaults: no photo, initial "U", shop name
    // "User".
    return headerOf(auth() ? auth()->user() : std::nullopt);
}

QVariantList ProfileScreenState::banners() const
{
    // Read through the QObject property system; with appData() null the page shows no banners.
    return appData() ? appData()->property("banners").toList() : QVariantList();
}

// ---- the page's parts ---------------------------------------------------------------------

bool ProfileScreenState::hasPhoto(const std::optional<UserModel> &user)
{
    // A photo link that is present but empty counts as no photo.
    return user && user->photoLink && !user->photoLink->isEmpty();
}

QString ProfileScreenState::initialOf(const std::optional<UserModel> &user)
{
    if (!user || user->name.isEmpty())
        return QStringLiteral("U");
    // One character, even when it takes two UTF-16 units.
    const qsizetype length = user->name.at(0).isHighSurrogate() && user->name.size() > 1 ? 2 : 1;
    return user->name.left(length).toUpper();
}

QVariantMap ProfileScreenState::headerOf(const std::optional<UserModel> &user)
{
    const bool photo = hasPhoto(user);
    // The photo link is dereferenced only after hasPhoto proved it present and non-empty.
    return {{QStringLiteral("hasPhoto"), photo},
            {QStringLiteral("photoLink"), photo ? *user->photoLink : QString()},
            {QStringLiteral("initial"), initialOf(user)},
            {QStringLiteral("shopName"), user && user->shop ? *user->shop : QStringLiteral("User")}};
}

QVariantList ProfileScreenState::financialRowsOf(const std::optional<UserModel> &user)
{
    // A positive demo balance picks the five-row layout, where own balance is limit minus demo:
    // limit 5000 and demo 1500 show Own 3500, Demo 1500, Total 5000 and Used; otherwise only the
    // purchased and utilized totals show, a missing one as 0.
    if (user && user->demoBalance > 0) {
        // The fixed key "divider" keeps this row apart from the label keys of the money rows.
        QVariantMap divider{{QStringLiteral("key"), QStringLiteral("divider")},
                            {QStringLiteral("divider"), true}};
        return {moneyRow(QStringLiteral("Own Balance"), user->limit - user->demoBalance),
                moneyRow(QStringLiteral("Demo Balance"), user->demoBalance, QStringLiteral("accent")),
                divider,
                moneyRow(QStringLiteral("Total Balance"), user->limit),
                moneyRow(QStringLiteral("Used Amount"), user->used, QStringLiteral("danger"), true)};
    }
    const double purchased = user ? user->purchasedTotal.value_or(0) : 0;
    const double utilized = user ? user->utilizedTotal.value_or(0) : 0;
    return {moneyRow(QStringLiteral("Total Purchased"), purchased),
            moneyRow(QStringLiteral("Total Utilized"), utilized, QStringLiteral("danger"), true)};
}

QVariantList ProfileScreenState::personalRowsOf(const std::optional<UserModel> &user)
{
    // Reads an optional string member through a member pointer; a missing user or a missing value
    // both show "Not Set".
    const auto field = [&](std::optional<QString> UserModel::*member) {
        return user ? orText((*user).*member, notSet) : notSet;
    };
    return {itemRow({QStringLiteral("person"), QStringLiteral("Full Name"), field(&UserModel::legalName)}),
            itemRow({QStringLiteral("credit_card"), QStringLiteral("NIC Number"), field(&UserModel::nic)}),
            // A user without a phone has it empty, not "Not Set".
            itemRow({QStringLiteral("phone"), QStringLiteral("Contact Number"), user ? user->phone : notSet}),
            itemRow({QStringLiteral("sms"), QStringLiteral("OTP Verification Number"), field(&UserModel::otpPhone),
                     QStringLiteral("otp")})};
}

QVariantList ProfileScreenState::businessRowsOf(const std::optional<UserModel> &user)
{
    const auto field = [&](std::optional<QString> UserModel::*member, const QString &absent) {
        return user ? orText((*user).*member, absent) : absent;
    };
    // The three parts are joined with ", " even when empty, so empty parts keep their separators
    // and the value is never empty; only a city gives "city, , ".
    const QString location = QStringList{field(&UserModel::city, {}), field(&UserModel::district, {}),
                                         field(&UserModel::province, {})}
                                 .join(QStringLiteral(", "));
    // Pricing Scheme falls back to "Not Assigned" and is the one business row with the primary
    // tone; no business row carries an edit or action.
    return {itemRow({QStringLiteral("store"), QStringLiteral("Shop Name"), field(&UserModel::shop, notSet)}),
            itemRow({QStringLiteral("home"), QStringLiteral("Address"), field(&UserModel::address, notSet)}),
            itemRow({QStringLiteral("location_on"), QStringLiteral("Location"), location}),
            itemRow({QStringLiteral("local_offer"), QStringLiteral("Pricing Scheme"),
                     field(&UserModel::schemeTitle, QStringLiteral("Not Assigned")), {}, {},
                     QStringLiteral("primary")})};
}

QVariantList ProfileScreenState::accessRowsOf(const std::optional<UserModel> &user)
{
    // Without a user or a username the row invites a tap with "Click to set"; the password row
    // always shows a fixed masked text, never the real value.
    const QString username = user ? orText(user->username, QStringLiteral("Click to set")) : QStringLiteral("Click to set");
    return {itemRow({QStringLiteral("account_circle"), QStringLiteral("Username"), username, QStringLiteral("username")}),
            itemRow({QStringLiteral("lock"), QStringLiteral("Password"), QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"),
                     QStringLiteral("password")})};
}

QVariantList ProfileScreenState::managementRowsOf()
{
    return {itemRow({QStringLiteral("settings"), QStringLiteral("App Settings"), QStringLiteral("App Settings"), {},
                     QStringLiteral("settings")}),
            itemRow({QStringLiteral("system_update"), QStringLiteral("Check for Update"),
                     QStringLiteral("Check for Update"), {}, QStringLiteral("update"), QStringLiteral("primary")})};
}

// ---- the OTP number -------------------------------------------------------------------------

QString ProfileScreenState::otpStartNumber(const QString &current)
{
    // Strips the 94 dial code so the dialog opens on the national number: "94771234567" (11
    // characters) and "+94771234567" both give "771234567"; a shorter value starting with 94, and
    // any other code, stays as it is.
    if (current.startsWith(QLatin1String("94")) && current.size() >= 11)
        return current.mid(2);
    if (current.startsWith(QLatin1String("+94")))
        return current.mid(3);
    return current;
}

QString ProfileScreenState::otpValueOf(const QString &dialCode, const QString &number)
{
    // Drops one leading "+" from the dial code and appends the number without its trunk zero:
    // "+94" with "0771234567" gives "94771234567".
    QString dial = dialCode;
    if (dial.startsWith(QLatin1Char('+')))
        dial.remove(0, 1);
    return dial + PhoneInput::withoutTrunkZero(number);
}

QString ProfileScreenState::otpSaveProblem(const QString &value)
{
    // A leading "0" means no dial code and is refused first; otherwise 8 or more characters left
    // after removing every "+" pass, so "+1234567" (7 left) fails and "12345678" passes.
    if (value.startsWith(QLatin1Char('0')))
        return QStringLiteral("Please select country code flag or enter number with country code (e.g. 94)");
    if (QString(value).remove(QLatin1Char('+')).size() >= 8)
        return {};
    return QStringLiteral("Please enter a valid phone number");
}

// ---- dialogs ------------------------------------------------------------------------------

int ProfileScreenState::openDialog(const QString &component, QVariantMap properties)
{
    // Each dialog gets this page as its "profile" property to call back into; the id is remembered
    // as the open dialog that applyChange closes later.
    properties.insert(QStringLiteral("profile"), QVariant::fromValue(this));
    m_dialogId = dialogs()->open(component, properties);
    return m_dialogId;
}

void ProfileScreenState::closeDialog(int dialogId)
{
    // Already gone when the agent tapped outside it meanwhile.
    dialogs()->answer(dialogId, true);
}

void ProfileScreenState::setPending(bool pending)
{
    // Emits only on a real change, so bindings on dialogBusy are not re-evaluated for nothing.
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit dialogBusyChanged();
}

void ProfileScreenState::activateRow(const QString &edit, const QString &action)
{
    // A row with neither a known edit nor a known action does nothing.
    if (edit == QLatin1String("otp"))
        showUpdateOtpPhone();
    else if (edit == QLatin1String("username"))
        showUpdateUsername();
    else if (edit == QLatin1String("password"))
        showUpdatePassword();
    else if (action == QLatin1String("settings"))
        openAppSettings();
    else if (action == QLatin1String("update"))
        checkForUpdate();
    else if (action == QLatin1String("signout"))
        confirmSignOut();
}

void ProfileScreenState::showUpdatePassword()
{
    openDialog(QStringLiteral("ProfilePasswordDialog"), {});
}

void ProfileScreenState::showUpdateUsername()
{
    const std::optional<UserModel> &user = auth()->user();
    // The dialog starts on the current username, or empty when none is set.
    openDialog(QStringLiteral("ProfileUsernameDialog"),
               {{QStringLiteral("startText"), user && user->username ? *user->username : QString()}});
}

void ProfileScreenState::showUpdateOtpPhone()
{
    const std::optional<UserModel> &user = auth()->user();
    const QString current = user && user->otpPhone ? *user->otpPhone : QString();
    // The stored value starts as the current number, so SAVE without any field report sends it
    // unchanged; Remove is offered only when a number is stored.
    m_otpValue = current;
    openDialog(QStringLiteral("ProfileOtpDialog"), {{QStringLiteral("startNumber"), otpStartNumber(current)},
                                                     {QStringLiteral("showRemove"), !current.isEmpty()}});
}

// Fewer than 6 characters, or a change already pending, is ignored without a toast.
void ProfileScreenState::submitPassword(const QString &text)
{
    // Taken as typed: blanks count.
    if (text.size() < 6 || m_pending)
        return;
    Tasks::detach(runPassword(text), "the password change");
}

QCoro::Task<void> ProfileScreenState::runPassword(QString text)
{
    // A refused password keeps the dialog open and shows nothing.
    ChangeAsker asker{this, context()->toasts(), doneWords(QStringLiteral("Password updated!"))};
    QCoro::Task<ChangeResult> request = auth()->updatePassword(text, std::move(asker));
    co_await applyChange(std::move(request));
}

void ProfileScreenState::submitUsername(const QString &text)
{
    // Fewer than 4 characters, or a change already pending, is ignored; runUsername gives its
    // asker no words function.
    if (text.size() < 4 || m_pending)
        return;
    Tasks::detach(runUsername(text), "the username change");
}

QCoro::Task<void> ProfileScreenState::runUsername(QString text)
{
    ChangeAsker asker{this, context()->toasts(), {}};
    QCoro::Task<ChangeResult> request = auth()->updateUsername(text, std::move(asker));
    co_await applyChange(std::move(request));
}

void ProfileScreenState::otpReported(const QString &dialCode, const QString &number)
{
    // Each field report replaces what SAVE will send: "+94" with "0771234567" stores
    // "94771234567".
    m_otpValue = otpValueOf(dialCode, number);
}

void ProfileScreenState::saveOtpPhone()
{
    if (m_pending)
        return;
    // The stored value is checked before any request; a problem shows as an error toast and
    // nothing is sent, and every "+" is removed from what is sent.
    if (const QString problem = otpSaveProblem(m_otpValue); !problem.isEmpty()) {
        toasts()->showError(problem);
        return;
    }
    Tasks::detach(runOtpPhone(QString(m_otpValue).remove(QLatin1Char('+')), false), "the OTP number change");
}

void ProfileScreenState::removeOtpPhone()
{
    // Removal sends an empty value and skips the save check; the pending test still blocks a
    // second request.
    if (!m_pending)
        Tasks::detach(runOtpPhone(QString(), true), "the OTP number removal");
}

QCoro::Task<void> ProfileScreenState::runOtpPhone(QString value, bool removing)
{
    // Only the success text depends on removing; a failure shows the holder's failure text in both
    // cases.
    const QString done = removing ? QStringLiteral("OTP verification number cleared!")
                                  : QStringLiteral("OTP verification number updated!");
    const auto words = [done](const ChangeReport &report) { return otpWords(report, done); };
    ChangeAsker asker{this, context()->toasts(), words};
    QCoro::Task<ChangeResult> request = auth()->updateOtpPhone(value, std::move(asker));
    co_await applyChange(std::move(request));
}

QCoro::Task<ChangeResult> ProfileScreenState::applyChange(QCoro::Task<ChangeResult> change)
{
    QPointer<ProfileScreenState> self(this);
    // The id is taken before the await, so the dialog closed is the one open at submit time even
    // if openDialog runs again meanwhile.
    const int dialog = m_dialogId;
    setPending(true);
    const ChangeResult result = co_await std::move(change);
    // When the page died during the await the result is still returned, but busy is not cleared
    // and no dialog is closed.
    if (!self)
        co_return result;
    setPending(false);
    // A change the server may have made is told, and the profile behind shows whether it did.
    if (result.end != ChangeEnd::NotDone)
        closeDialog(dialog);
    co_return result;
}

// ---- the photo ------------------------------------------------------------------------------

void ProfileScreenState::pickAndUploadImage()
{
    Tasks::detach(runPhotoRoad(), "the profile photo change");
}

QCoro::Task<void> ProfileScreenState::runPhotoRoad()
{
    QPointer<ProfileScreenState> self(this);
    QString failure;
    try {
        const ImageResult picked = co_await context()->imagePicker()->pickImage(ImageSource::Gallery, 90);
        if (!self)
            co_return;
        // A picker error shows a toast; an empty path without error ends the flow quietly.
        if (!picked.error.isEmpty()) {
            toasts()->showError(QStringLiteral("Error selecting photo: ") + picked.error);
            co_return;
        }
        if (!picked.path)
            co_return; // nothing picked
        const std::chrono::milliseconds cropDelay = context()->refreshIntervals().photoCrop;
        // The pause length comes from the context's refresh intervals and separates the picker
        // from the cropper.
        co_await QCoro::sleepFor(cropDelay);
        if (!self)
            co_return;
        const ImageResult cropped =
            co_await context()->imageCropper()->cropSquare(*picked.path, QStringLiteral("Crop Profile Photo"));
        if (!self)
            co_return;
        if (!cropped.error.isEmpty()) {
            toasts()->showError(QStringLiteral("Error selecting photo: ") + cropped.error);
            co_return;
        }
        if (!cropped.path)
            co_return; // the crop was cancelled
        AuthProvider *holder = auth();
        // A failed upload leaves its text in the holder and shows nothing.
        ChangeAsker asker{this, context()->toasts(), doneWords(QStringLiteral("Profile picture updated!"))};
        QCoro::Task<ChangeResult> uploading = holder->uploadProfileImage(*cropped.path, std::move(asker));
        const ChangeResult uploaded = co_await std::move(uploading);
        // The cache is evicted only when the upload result tests true and the page still exists.
        if (!self || !uploaded)
            co_return;
        // The new picture may sit behind the same address: drop the old one from the cache.
        const std::optional<UserModel> &user = holder->user();
        if (user && user->photoLink && !user->photoLink->isEmpty()) {
            context()->images()->evict(QUrl(*user->photoLink));
        }
        co_return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (self)
        toasts()->showError(QStringLiteral("Error selecting photo: ") + failure);
}

void ProfileScreenState::confirmDeleteImage()
{
    Tasks::detach(runDeleteImage(), "the profile photo removal");
}

QCoro::Task<void> ProfileScreenState::runDeleteImage()
{
    QPointer<ProfileScreenState> self(this);
    const ConfirmQuestion question{QStringLiteral("Delete Photo?"),
                                   QStringLiteral("Are you sure you want to remove your profile picture?"),
                                   QStringLiteral("REMOVE"), QStringLiteral("deletePhotoDialog")};
    // Removal runs only after the agent confirms REMOVE.
    const bool confirmed = co_await question.ask(dialogs());
    if (!self || !confirmed)
        co_return;
    ChangeAsker asker{this, context()->toasts(), photoRemovalWords};
    QCoro::Task<ChangeResult> removing = auth()->deleteProfileImage(std::move(asker));
    // Not run through applyChange, so dialogBusy stays false and no dialog is closed; the toast
    // comes from photoRemovalWords.
    co_await std::move(removing);
}

// ---- app management and sign-out ----------------------------------------------------------

void ProfileScreenState::openAppSettings()
{
    rootNavigator()->pushNamed(QStringLiteral("/settings"));
}

void ProfileScreenState::checkForUpdate()
{
    // The update service gets a guarded pointer to this page and a prompt built from the context.
    Tasks::detach(context()->updates()->checkForUpdate(QPointer<QObject>(this), UpdateDialogPrompt::of(*context()), true),
                  "the update check");
}

void ProfileScreenState::confirmSignOut()
{
    Tasks::detach(runSignOut(), "the sign-out");
}

QCoro::Task<void> ProfileScreenState::runSignOut()
{
    QPointer<ProfileScreenState> self(this);
    const ConfirmQuestion question{QStringLiteral("Sign Out"),
                                   QStringLiteral("Are you sure you want to log out of your agent account?"),
                                   QStringLiteral("LOGOUT"), QStringLiteral("signOutDialog")};
    const bool confirmed = co_await question.ask(dialogs());
    if (!self || !confirmed)
        co_return;
    AuthProvider *holder = auth();
    // The login route replaces the current one only after logout finishes and only while the page
    // still exists.
    co_await holder->logout();
    if (self)
        rootNavigator()->pushReplacementNamed(QStringLiteral("/login"));
}
