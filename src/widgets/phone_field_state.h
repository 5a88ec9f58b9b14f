#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "utils/phone_countries.h"

class DialogHost;

// The phone field: the chosen country and the national number typed after it.
// PhoneNumberField.qml draws it; the login and profile pages listen to reported().
class PhoneFieldState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode NOTIFY countryChanged)
    Q_PROPERTY(QString flag READ flag NOTIFY countryChanged)
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY countryChanged) // "+94"
    Q_PROPERTY(int maxLength READ maxLength NOTIFY countryChanged)
    Q_PROPERTY(QString number READ number NOTIFY numberChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY numberChanged)
public:
    explicit PhoneFieldState(QObject *parent = nullptr);

    QString countryCode() const { return m_country.code; }
    // An unknown code keeps the country.
    void setCountryCode(const QString &code);
    QString countryName() const { return m_country.name; }
    QString flag() const { return m_country.flag(); }
    QString dialCode() const { return QLatin1Char('+') + m_country.dialCode; }
    // Characters the input takes: the longest number, plus a leading "0".
    int maxLength() const { return m_country.maxLength + 1; }
    QString number() const { return m_number; }
    // "Invalid Mobile Number" shows under the input, from the first change on.
    bool showsError() const { return m_edited && PhoneInput::isInvalid(m_country, m_number); }
    const PhoneCountry &country() const { return m_country; }

    // An edit of the input; returns the text the input keeps (the edit, or the old text when
    // it does not fit) and reports when the number changed.
    Q_INVOKABLE QString edit(const QString &text);
    // A country chosen in the picker.
    Q_INVOKABLE void selectCountry(const QString &code);
    // The country picker, on the dialog host of the page's screen context; a country chosen
    // there is selected.
    Q_INVOKABLE void openCountryPicker();
    // A number to start from (one stored earlier): its digits are shown, neither reported nor
    // judged until the first edit.
    Q_INVOKABLE void preset(const QString &number);

signals:
    void countryChanged();
    void numberChanged();
    // The dial code with "+" and the national number as typed.
    void reported(const QString &dialCode, const QString &number);

private:
    void pickerAnswered(int dialogId, const QVariant &answer);

    PhoneCountry m_country;
    QString m_number;
    bool m_edited = false;
    QPointer<DialogHost> m_pickerHost; // the host the picker was opened on, followed since
    int m_pickerId = -1;
};
