/*
 * Reads a bank account's four text fields from a server record; a reader left not ok yields no
 * account.
 */
#include "models/bank_model.h"

using namespace Records;

std::optional<BankModel> BankModel::fromJson(const Json& object)
{
    FieldReader r(object);
    BankModel m;
    m.bankLabel = r.text({"bank_name"});
    m.accountHolder = r.text({"account_name"});
    m.accountNo = r.text({"account_number"});
    m.branch = r.text({"branch"});
    if (!r.ok())
        return std::nullopt;
    return m;
}
