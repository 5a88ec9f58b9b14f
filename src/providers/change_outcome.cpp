/*
 * Sorts a change's reply into done, not done or unknown, and tells the agent who asked.
 * toldAsUnknown rewrites the message of an unknown reply only. tellChange shows an unknown end in
 * that message as a long toast, and leaves every other end to the page's words, which notDoneWords
 * builds for the not-done end.
 */
#include "providers/change_outcome.h"

ChangeEnd changeEndOf(const ApiReply &reply)
{
    if (reply.success())
        return ChangeEnd::Done;
    return reply.mayHaveArrived() ? ChangeEnd::Unknown : ChangeEnd::NotDone;
}

ApiReply toldAsUnknown(const ApiReply &reply, const QString &check)
{
    if (changeEndOf(reply) != ChangeEnd::Unknown)
        return reply;
    // With the message "Timeout" and ChangeCheck::chat, the text reads "Timeout. The server may
    // have received this request: check the chat before sending it again."
    const QString text = reply.message().value_or(QStringLiteral("Network error"))
                         + QStringLiteral(". The server may have received this request: ") + check;
    ApiReply told(Json{{"success", false}, {"message", text.toStdString()}}, reply.failure());
    // The flag stays set so that changeEndOf still reads the rebuilt reply as Unknown.
    told.setMayHaveArrived(true);
    return told;
}

std::function<std::optional<Toast>(const ChangeReport &)> notDoneWords(const QString &prefix)
{
    return [prefix](const ChangeReport &report) -> std::optional<Toast> {
        if (report.end != ChangeEnd::NotDone)
            return std::nullopt;
        return Toast::error(prefix + report.failure);
    };
}

void tellChange(const ChangeAsker &asker, const ApiReply &reply, const QString &failure, bool current)
{
    if (!current || !asker.toasts)
        return;
    // pageGone is true once the QPointer has cleared, which happens when the page object was
    // destroyed.
    const ChangeReport report{changeEndOf(reply), reply, failure, !asker.page};
    std::optional<Toast> toast;
    if (report.end == ChangeEnd::Unknown)
        toast = Toast::error(report.reply.message().value_or(QString()), Toast::Length::Long);
    else if (asker.words)
        toast = asker.words(report);
    if (!toast)
        return;
    // The page's own toast would have gone with it: this one stays longer.
    if (report.pageGone)
        toast->length = Toast::Length::Long;
    asker.toasts->show(*toast);
}
