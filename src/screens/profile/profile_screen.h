#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include "app/screen_state.h"
#include "models/user_model.h"
#include "providers/change_outcome.h"
#include "utils/keyed_list_model.h"


// The agent's account page (page 4): the signed-in profile as the sign-in holder has it, and
// the changes the agent makes from here: the photo (pick, crop, upload; or remove), the
// password, the username and the OTP number, plus the settings page, a manual update check
// and sign-out. It loads nothing itself and redraws on every notification of the holder.
// ProfileScreen.qml draws it; its dialogs call back into it.
class ProfileScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // hasPhoto, photoLink, initial, shopName
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(KeyedListModel *financialRows READ financialRows CONSTANT)
    Q_PROPERTY(KeyedListModel *personalRows READ personalRows CONSTANT)
    Q_PROPERTY(KeyedListModel *businessRows READ businessRows CONSTANT)
    Q_PROPERTY(KeyedListModel *accessRows READ accessRows CONSTANT)
    Q_PROPERTY(KeyedListModel *managementRows READ managementRows CONSTANT)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY bannersChanged)
    // A dialog's request is on its way: its button shows a spinner and takes no second tap.
    Q_PROPERTY(bool dialogBusy READ dialogBusy NOTIFY dialogBusyChanged)
public:
    explicit ProfileScreenState(QObject *parent = nullptr);
    ~ProfileScreenState() override;

    // The page's parts, from the profile (or none).
    static bool hasPhoto(const std::optional<UserModel> &user);
    // The name's first character in upper case; "U" without a user or a name.
    static QString initialOf(const std::optional<UserModel> &user);
    static QVariantMap headerOf(const std::optional<UserModel> &user);
    // Rows of label, amount text, tone ("accent", "danger" or "") and bold; a divider row
    // has `divider` true.
    static QVariantList financialRowsOf(const std::optional<UserModel> &user);
    // Rows of icon, label, value (already the label when empty), edit ("otp", "username",
    // "password" or ""), action and tone ("primary", "danger" or "").
    static QVariantList personalRowsOf(const std::optional<UserModel> &user);
    static QVariantList businessRowsOf(const std::optional<UserModel> &user);
    static QVariantList accessRowsOf(const std::optional<UserModel> &user);
    static QVariantList managementRowsOf();

    // The OTP number dialog: the national number it opens with, the value a field report
    // gives (dial code without "+", one leading "0" dropped) and why a value cannot be saved
    // (the error toast's text; "" when it can).
    static QString otpStartNumber(const QString &current);
    static QString otpValueOf(const QString &dialCode, const QString &number);
    static QString otpSaveProblem(const QString &value);

    // The pause before the cropper (`photoCrop`, 200 ms), the picture cache the new photo is
    // evicted from and the update service the manual check uses are the context's.

    QVariantMap header() const;
    KeyedListModel *financialRows() const { return m_financial; }
    KeyedListModel *personalRows() const { return m_personal; }
    KeyedListModel *businessRows() const { return m_business; }
    KeyedListModel *accessRows() const { return m_access; }
    KeyedListModel *managementRows() const { return m_management; }
    QVariantList banners() const;
    bool dialogBusy() const { return m_pending; }

    // The avatar's badge: change the photo, or remove it.
    Q_INVOKABLE void pickAndUploadImage();
    QCoro::Task<void> runPhotoRoad();
    Q_INVOKABLE void confirmDeleteImage();
    QCoro::Task<void> runDeleteImage();

    // A row's edit ("otp", "username", "password") or action ("settings", "update", "signout").
    Q_INVOKABLE void activateRow(const QString &edit, const QString &action);

    Q_INVOKABLE void showUpdatePassword();
    Q_INVOKABLE void showUpdateUsername();
    Q_INVOKABLE void showUpdateOtpPhone();
    // The open dialog's buttons. Each closes its dialog only when the server took the change.
    Q_INVOKABLE void submitPassword(const QString &text);
    Q_INVOKABLE void submitUsername(const QString &text);
    Q_INVOKABLE void otpReported(const QString &dialCode, const QString &number);
    Q_INVOKABLE void saveOtpPhone();
    Q_INVOKABLE void removeOtpPhone();
    QCoro::Task<void> runPassword(QString text);
    QCoro::Task<void> runUsername(QString text);
    QCoro::Task<void> runOtpPhone(QString value, bool removing);
    // What SAVE would send now.
    QString otpValue() const { return m_otpValue; }

    Q_INVOKABLE void openAppSettings();
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void confirmSignOut();
    QCoro::Task<void> runSignOut();

signals:
    void changed();
    void bannersChanged();
    void dialogBusyChanged();

protected:
    void contextReady() override;

private:
    void redraw();
    int openDialog(const QString &component, QVariantMap properties);
    void closeDialog(int dialogId);
    // Runs a change the open dialog asked for: busy meanwhile; unless it was surely not made
    // (and while the page is still there) the dialog closes.
    QCoro::Task<ChangeResult> applyChange(QCoro::Task<ChangeResult> change);
    void setPending(bool pending);

    KeyedListModel *m_financial = nullptr;
    KeyedListModel *m_personal = nullptr;
    KeyedListModel *m_business = nullptr;
    KeyedListModel *m_access = nullptr;
    KeyedListModel *m_management = nullptr;
    int m_dialogId = -1; // the page's open dialog
    bool m_pending = false;
    QString m_otpValue;
};
