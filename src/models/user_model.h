/*
 * Declares the agent's profile as a Qt gadget, so pages can read its fields as properties while
 * the model stays a copyable value. Plain text, number and flag fields are exposed directly. Each
 * std::optional field is exposed as a QVariant through its "Variant" reader, with one
 * TOVIX_OPTIONAL_READER line per optional field. fromProfileJson fills every field, but toJson
 * keeps only part of them. A profile that has gone through the cache therefore comes back without
 * the scheme and place names, and with the limits at 0.
 */
#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// The signed-in agent's profile.
class UserModel {
    // Q_GADGET gives properties without QObject, which keeps the defaulted copy and equality below
    // available.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QVariant shop READ shopVariant)
    Q_PROPERTY(QVariant autofundCode READ autofundCodeVariant)
    Q_PROPERTY(QVariant currentBalance READ currentBalanceVariant)
    Q_PROPERTY(QVariant purchasedTotal READ purchasedTotalVariant)
    Q_PROPERTY(QVariant utilizedTotal READ utilizedTotalVariant)
    Q_PROPERTY(QVariant schemeTitle READ schemeTitleVariant)
    Q_PROPERTY(QVariant nic READ nicVariant)
    Q_PROPERTY(QVariant address READ addressVariant)
    Q_PROPERTY(QVariant legalName READ legalNameVariant)
    Q_PROPERTY(QVariant city READ cityVariant)
    Q_PROPERTY(QVariant district READ districtVariant)
    Q_PROPERTY(QVariant province READ provinceVariant)
    Q_PROPERTY(double demoBalance MEMBER demoBalance)
    Q_PROPERTY(double limit MEMBER limit)
    Q_PROPERTY(double used MEMBER used)
    Q_PROPERTY(QVariant username READ usernameVariant)
    Q_PROPERTY(QVariant photoLink READ photoLinkVariant)
    Q_PROPERTY(bool apiAccess MEMBER apiAccess)
    Q_PROPERTY(QVariant agentApiKey READ agentApiKeyVariant)
    Q_PROPERTY(QVariant allowedIps READ allowedIpsVariant)
    Q_PROPERTY(QVariant otpPhone READ otpPhoneVariant)

public:
    QString name;
    QString phone;
    std::optional<QString> shop;
    std::optional<QString> autofundCode;
    // These balances stay empty when the profile has none, whereas demoBalance, limit and used
    // fall back to 0.
    std::optional<double> currentBalance;
    std::optional<double> purchasedTotal;
    std::optional<double> utilizedTotal;
    std::optional<QString> schemeTitle;
    std::optional<QString> nic;
    std::optional<QString> address;
    std::optional<QString> legalName;
    std::optional<QString> city;
    std::optional<QString> district;
    std::optional<QString> province;
    double demoBalance = 0;
    double limit = 0;
    double used = 0;
    std::optional<QString> username;
    std::optional<QString> photoLink; // address of the photo
    bool apiAccess = false;
    std::optional<QString> agentApiKey;
    std::optional<QString> allowedIps;
    std::optional<QString> otpPhone;

    // From the sign-in reply's user, the profile reply's data or the cached profile.
    static std::optional<UserModel> fromProfileJson(const Json& object);
    // The cached profile: 16 keys; the scheme, the place names and the three limits are
    // not kept.
    Json toJson() const;

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    // Compares every field, including the optional ones and whether each is present.
    bool operator==(const UserModel&) const = default;

    // Each line pairs with a QVariant property above. A new optional property needs both its READ
    // in Q_PROPERTY and a line here.
    TOVIX_OPTIONAL_READER(shop)
    TOVIX_OPTIONAL_READER(autofundCode)
    TOVIX_OPTIONAL_READER(currentBalance)
    TOVIX_OPTIONAL_READER(purchasedTotal)
    TOVIX_OPTIONAL_READER(utilizedTotal)
    TOVIX_OPTIONAL_READER(schemeTitle)
    TOVIX_OPTIONAL_READER(nic)
    TOVIX_OPTIONAL_READER(address)
    TOVIX_OPTIONAL_READER(legalName)
    TOVIX_OPTIONAL_READER(city)
    TOVIX_OPTIONAL_READER(district)
    TOVIX_OPTIONAL_READER(province)
    TOVIX_OPTIONAL_READER(username)
    TOVIX_OPTIONAL_READER(photoLink)
    TOVIX_OPTIONAL_READER(agentApiKey)
    TOVIX_OPTIONAL_READER(allowedIps)
    TOVIX_OPTIONAL_READER(otpPhone)
};
