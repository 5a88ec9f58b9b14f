// The assistant chat of the holder: its history, a send with its local copy, and the clear.
#include "providers/app_data_fetch.h"

using namespace AppDataFetch;

namespace {

QString jsonDump(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A message of the assistant chat shown before, or instead of, the server's copy.
ChatMessageModel localChatMessage(const QString &role, const QString &text, const QString &stamp)
{
    ChatMessageModel message;
    message.role = role;
    message.message = text;
    message.createdTime = stamp;
    return message;
}

} // namespace

QCoro::Task<DataOutcome> AppDataProvider::fetchChatHistory()
{
    Rule rule{.request = Endpoints::chatHistory(), .loading = Loading::Raised, .notify = Notify::AtEnd};
    Slot<QList<ChatMessageModel>> slot = listOf(m_chatMessages, "ChatMessageModel", Assistant);
    return fetch(std::move(rule), std::move(slot));
}

QCoro::Task<SendOutcome> AppDataProvider::sendChatMessage(QString text, ChangeAsker asker)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    m_chatMessages.append(localChatMessage(QStringLiteral("user"), text, localStamp()));
    m_isAiTyping = true;
    mark(Assistant);
    notify();

    debugLine(QStringLiteral("DEBUG: Sending AI message to handler: ") + text);
    // Every send that brings no answer reloads the history below, a lost one included.
    QCoro::Task<ApiReply> sending =
        sendChange(Endpoints::sendChatMessage(text), ChangeCheck::chat, Touched::Nothing);
    const ApiReply reply = co_await std::move(sending);
    if (!self)
        co_return SendOutcome{.end = ChangeEnd::NotDone, .failure = QStringLiteral("The app was closing")};
    debugLine(QStringLiteral("DEBUG: AI Response received: ") + jsonDump(reply.map()));

    bool fetchHistory = true;
    if (session != m_session) {
        // The answer belongs to the agent signed in before: this chat never sees it.
        fetchHistory = false;
    } else if (reply.success()) {
        std::optional<qint64> queued;
        bool badJob = false;
        if (const Json *job = reply.value("queued_job_id")) {
            queued = Records::readInteger(Records::textForm(*job));
            badJob = !queued;
        }
        if (badJob) {
            debugLine(QStringLiteral("DEBUG: AI Chat Exception: queued_job_id is not a whole number"));
        } else {
            if (queued)
                trackJobStatus(*queued);
            const Json *answer = nullptr;
            for (const char *key : {"bot_message", "reply", "response", "text"})
                if ((answer = reply.value(key)))
                    break;
            const QString answerText = answer ? Records::textForm(*answer) : QString();
            if (!answerText.isEmpty()) {
                m_chatMessages.append(localChatMessage(QStringLiteral("bot"), answerText, localStamp()));
                mark(Assistant);
                fetchHistory = false;
            }
        }
    }
    SendOutcome outcome{.end = changeEndOf(reply)};
    if (outcome.end == ChangeEnd::NotDone)
        outcome.failure = sendFailure(reply);
    // Told as soon as the reply is in, before the history that follows it.
    tellEnd(asker, reply, session, outcome.failure);
    if (fetchHistory) {
        outcome.reload = co_await fetchChatHistory();
        if (!self)
            co_return outcome;
    }
    // Cleared on every way out, the failed history fetch included.
    m_isAiTyping = false;
    mark(Assistant);
    notify();
    co_return outcome;
}

QCoro::Task<bool> AppDataProvider::clearChatHistory()
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    const ApiReply reply = co_await send(Endpoints::clearChatHistory());
    if (!self)
        co_return false;
    const bool cleared = reply.success();
    if (cleared) {
        m_chatMessages.clear();
        mark(Assistant);
    }
    setLoading(false);
    co_return cleared;
}
