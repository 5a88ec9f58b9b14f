#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// A contact the agent picked, with its phone numbers in the address book's order.
struct PickedContact {
    QString displayName;
    QStringList phoneNumbers;
};

// The system contact picker. The contacts permission is asked through Permissions first.
class ContactPicker {
public:
    virtual ~ContactPicker() = default;
    // Nothing when the agent cancelled or there is no picker.
    virtual QCoro::Task<std::optional<PickedContact>> pickContact() = 0;
};

// The desktop has no address book to pick from: every pick comes back empty.
class DesktopContactPicker final : public ContactPicker {
public:
    QCoro::Task<std::optional<PickedContact>> pickContact() override;
};
