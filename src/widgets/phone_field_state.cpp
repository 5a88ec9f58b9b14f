#include "widgets/phone_field_state.h"

PhoneFieldState::PhoneFieldState(QObject *parent)
    : QObject(parent), m_country(PhoneCountries::defaultCountry())
{
}

void PhoneFieldState::setCountryCode(const QString &code)
{
    const auto found = PhoneCountries::find(code);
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
    const bool firstEdit = !m_edited;
    m_edited = true;
    m_number = kept;
    if (changed || firstEdit)
        emit numberChanged();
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
    const QString digits = PhoneInput::digitsOf(number).left(maxLength());
    if (digits == m_number)
        return;
    m_number = digits;
    emit numberChanged();
}
