/*
 * Holds the phone field's country and number, filters each edit through PhoneInput, and reports
 * the dial code with the number when the user changes either. The country picker opens on the
 * screen context's dialog host. Its answer comes back through the host's answered signal and is
 * matched by the id that open() returned.
 */
#include "widgets/phone_field_state.h"

#include "app/screen_context.h"
#include "utils/dialog_host.h"
#include "utils/log.h"

PhoneFieldState::PhoneFieldState(QObject *parent)
    : QObject(parent), m_country(PhoneCountries::defaultCountry())
{
}

void PhoneFieldState::setCountryCode(const QString &code)
{
    const auto found = PhoneCountries::find(code);
    // An unknown code or the current country changes nothing.
    if (!found || found->code == m_country.code)
        return;
    m_country = *found;
    emit countryChanged();
    emit numberChanged(); // the check follows the country's lengths
}

QString PhoneFieldState::edit(const QString &text)
{
    const QString kept = PhoneInput::accept(m_country, m_number, text);
    const bool changed = kept != m_number;
    // The first edit emits numberChanged even without a change, because showsError turns on with
    // m_edited.
    const bool firstEdit = !m_edited;
    m_edited = true;
    m_number = kept;
    if (changed || firstEdit)
        emit numberChanged();
    // Only a real change is reported; a refused edit keeps the old text and reports nothing.
    if (changed)
        emit reported(dialCode(), m_number);
    return kept;
}

void PhoneFieldState::selectCountry(const QString &code)
{
    const QString before = m_country.code;
    setCountryCode(code);
    // The page's number follows the country shown, not only the next keystroke.
    if (m_country.code != before)
        emit reported(dialCode(), m_number);
}

void PhoneFieldState::preset(const QString &number)
{
    // Cut to the field's length; m_edited stays false and nothing is reported, so a stored number
    // shows no error.
    const QString digits = PhoneInput::digitsOf(number).left(maxLength());
    if (digits == m_number)
        return;
    m_number = digits;
    emit numberChanged();
}

void PhoneFieldState::openCountryPicker()
{
    ScreenContext *context = ScreenContext::of(this);
    DialogHost *host = context ? context->dialogs() : nullptr;
    if (!host) {
        qCWarning(lcApp, "The country picker needs a screen context with a dialog host");
        return;
    }
    // Connected once per host; moving to a new host drops the old connection so no answer is
    // handled twice.
    if (host != m_pickerHost) {
        if (m_pickerHost)
            disconnect(m_pickerHost, nullptr, this, nullptr);
        m_pickerHost = host;
        connect(host, &DialogHost::answered, this, &PhoneFieldState::pickerAnswered);
    }
    m_pickerId = host->open(QStringLiteral("CountryPickerDialog"), {{QStringLiteral("selectedCode"), countryCode()}});
}

void PhoneFieldState::pickerAnswered(int dialogId, const QVariant &answer)
{
    // Answers to other dialogs on the same host are ignored.
    if (dialogId != m_pickerId)
        return;
    m_pickerId = -1;
    // A tap outside gives no valid answer; a null or empty answer also leaves the country as it
    // is.
    if (answer.isValid() && !answer.isNull() && !answer.toString().isEmpty())
        selectCountry(answer.toString());
}
