/*
 * Always completes with no contact, the same as a cancelled pick.
 */
#include "platform/contacts.h"

QCoro::Task<std::optional<PickedContact>> DesktopContactPicker::pickContact()
{
    co_return std::nullopt;
}
