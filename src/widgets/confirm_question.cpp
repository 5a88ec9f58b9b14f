/*
 * Asks a yes-or-no question through the dialog host and resumes when the dialog answers, turning
 * the answer into a bool.
 */
#include "widgets/confirm_question.h"

#include "utils/dialog_host.h"

#include <QVariantMap>

QCoro::Task<bool> ConfirmQuestion::ask(DialogHost *host) const
{
    const QVariantMap properties{{QStringLiteral("title"), title},
                                 {QStringLiteral("text"), text},
                                 {QStringLiteral("actionText"), actionText},
                                 {QStringLiteral("actionValue"), QStringLiteral("yes")},
                                 {QStringLiteral("objectName"), objectName}};
    const QVariant answer = co_await host->show(QStringLiteral("ConfirmQuestionDialog"), properties, true);
    // The dialog is given "yes" as its action value, so only that text is true; any other answer
    // is false.
    co_return answer.toString() == QLatin1String("yes");
}
