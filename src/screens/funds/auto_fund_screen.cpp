#include "screens/funds/auto_fund_screen.h"

#include <QPointer>

#include "models/user_model.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "screens/funds/funds_common.h"
#include "utils/detached_task.h"

std::optional<QString> AutoFundScreenState::shownCode(const std::optional<QString> &heldCode,
                                                      const std::optional<UserModel> &user)
{
    // The agent's own code counts only while the holder has none at all: its "---" wins.
    if (heldCode)
        return heldCode;
    return user ? user->autofundCode : std::nullopt;
}

bool AutoFundScreenState::codeExists(const std::optional<QString> &code)
{
    return code && !code->isEmpty() && *code != QLatin1String("---");
}

std::optional<QString> AutoFundScreenState::current() const
{
    return shownCode(appData()->autofundCode(), auth()->user());
}

QString AutoFundScreenState::code() const
{
    const std::optional<QString> shown = current();
    return codeExists(shown) ? *shown : QString();
}

bool AutoFundScreenState::hasCode() const
{
    return codeExists(current());
}

void AutoFundScreenState::contextReady()
{
    connect(appData(), &AppDataProvider::autofundCodeChanged, this, &AutoFundScreenState::codeChanged);
    connect(auth(), &AuthProvider::changed, this, &AutoFundScreenState::codeChanged);
}

void AutoFundScreenState::afterFirstFrame()
{
    // Asks only while no code is known; never raises the loading flag.
    Tasks::detach(appData()->fetchAutofundCodeSilent(), "fetchAutofundCodeSilent");
}

void AutoFundScreenState::copyCode()
{
    const QString shown = code();
    if (!shown.isEmpty())
        FundsCommon::copyWithToast(*toasts(), shown, QStringLiteral("Code copied to clipboard!"));
}

void AutoFundScreenState::generate()
{
    Tasks::detach(runGenerate(), "fetchAutofundCode");
}

QCoro::Task<void> AutoFundScreenState::runGenerate()
{
    // One create request of this page at a time.
    if (m_generating)
        co_return;
    QPointer<AutoFundScreenState> self(this);
    m_generating = true;
    emit generatingChanged();
    // No toast either way: a new code shows through the card, none leaves the create card.
    co_await appData()->fetchAutofundCode();
    if (!self)
        co_return;
    m_generating = false;
    emit generatingChanged();
}
