#include "screens/assistant/chat_screen.h"

#include "models/chat_message_model.h"
#include "providers/app_data_provider.h"
#include "utils/detached_task.h"
#include "utils/keyed_list_model.h"
#include "utils/time_stamp.h"
#include "widgets/confirm_question.h"
#include "widgets/text_field_controller.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

ChatScreenState::ChatScreenState(QObject *parent)
    : ScreenState(parent), m_messages(new KeyedListModel(QStringLiteral("key"), this)),
      m_input(new TextFieldController(this))
{
}

ChatScreenState::~ChatScreenState() = default;

void ChatScreenState::contextReady()
{
    for (auto topic : {&AppDataProvider::assistantChanged, &AppDataProvider::loadingChanged, &AppDataProvider::answersChanged})
        connect(appData(), topic, this, &ChatScreenState::redraw);
    redraw();
}

void ChatScreenState::afterFirstFrame()
{
    // Nobody waits for it: a failed load leaves the list as the holder has it.
    Tasks::detach(appData()->fetchChatHistory(), "the chat history load");
}

// ---- rows ---------------------------------------------------------------------------------

QList<ChatScreenState::Run> ChatScreenState::boldRuns(const QString &text)
{
    // An asterisk, the shortest run of anything but a line break, an asterisk.
    static const QRegularExpression mark(QStringLiteral("\\*([^\\n\\r\\x{2028}\\x{2029}]*?)\\*"));
    QList<Run> runs;
    qsizetype at = 0;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at)
            runs.append({text.mid(at, match.capturedStart() - at), false});
        runs.append({match.captured(1), true});
        at = match.capturedEnd();
    }
    if (at < text.size())
        runs.append({text.mid(at), false});
    return runs;
}

QString ChatScreenState::messageMarkup(const QString &text)
{
    QString out;
    for (const Run &run : boldRuns(text)) {
        // Escaped first: "<", ">" and "&" of the server's text stay characters.
        QString piece = run.text.toHtmlEscaped();
        piece.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        out += run.bold ? QLatin1String("<b>") + piece + QLatin1String("</b>") : piece;
    }
    return out;
}

bool ChatScreenState::isOwn(const QString &role)
{
    return role.toLower() == QLatin1String("user");
}

QString ChatScreenState::timeText(const QString &createdTime)
{
    const auto when = TimeStamp::parse(createdTime.trimmed());
    return when ? TimeStamp::format(when->toLocalTime(), QStringLiteral("HH:mm")) : QString();
}

QVariantMap ChatScreenState::rowOf(const ChatMessageModel &message, int index)
{
    // Messages have no id; the holder only appends, so the place is the key.
    return {{QStringLiteral("key"), index},
            {QStringLiteral("own"), isOwn(message.role)},
            {QStringLiteral("markup"), messageMarkup(message.message)},
            {QStringLiteral("time"), timeText(message.createdTime)}};
}

QString ChatScreenState::listMode() const
{
    AppDataProvider *data = appData();
    return data && data->awaitsAnswer(AppDataProvider::Assistant) && data->chatMessages().isEmpty() ? QStringLiteral("loading")
                                                                       : QStringLiteral("list");
}

bool ChatScreenState::aiTyping() const
{
    return appData() && appData()->isAiTyping();
}

void ChatScreenState::redraw()
{
    QVariantList rows;
    const QList<ChatMessageModel> &messages = appData()->chatMessages();
    rows.reserve(messages.size());
    for (int i = 0; i < messages.size(); ++i)
        rows.append(rowOf(messages.at(i), i));
    m_messages->setRows(rows);
    emit changed();
    scrollAfterFrame();
}

// After the frame that shows the redrawn list; at once for a state without a window.
void ChatScreenState::scrollAfterFrame()
{
    if (m_scrollPending)
        return;
    QQuickItem *page = pageItem();
    QQuickWindow *window = page ? page->window() : nullptr;
    if (!window) {
        emit scrollToEnd();
        return;
    }
    m_scrollPending = true;
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        m_scrollPending = false;
        emit scrollToEnd();
    }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

// ---- sending ------------------------------------------------------------------------------

void ChatScreenState::handleSend()
{
    const QString typed = m_input->text();
    if (typed.trimmed().isEmpty())
        return;
    // Each send runs on its own: no guard against an answer still awaited.
    Tasks::detach(runSend(typed), "an assistant message");
    m_input->clear();
    QTimer::singleShot(context()->refreshIntervals().chatSendScroll, this, &ChatScreenState::scrollToEnd);
}

QCoro::Task<void> ChatScreenState::runSend(QString typed)
{
    QPointer<ChatScreenState> self(this);
    ChangeAsker asker{this, context()->toasts(), notDoneWords(QStringLiteral("Message not sent: "))};
    QCoro::Task<SendOutcome> sending = appData()->sendChatMessage(typed.trimmed(), std::move(asker));
    const SendOutcome outcome = co_await std::move(sending);
    // What the agent typed comes back only when it surely is not on the server (and no new
    // message is being typed); a send whose end is unknown shows in the history reloaded.
    if (!self || !outcome.notSent())
        co_return;
    if (m_input->text().isEmpty())
        m_input->setText(typed);
}

// ---- clearing -----------------------------------------------------------------------------

void ChatScreenState::chooseMenuEntry(const QString &value)
{
    if (value == QLatin1String("clear"))
        Tasks::detach(showClearConfirmDialog(), "the clear-chat question");
}

QCoro::Task<void> ChatScreenState::showClearConfirmDialog()
{
    QPointer<ChatScreenState> self(this);
    const ConfirmQuestion question{QStringLiteral("Clear Chat"),
                                   QStringLiteral("Are you sure you want to delete all messages in this chat?"),
                                   QStringLiteral("CLEAR"), QStringLiteral("clearChatDialog")};
    const bool confirmed = co_await question.ask(dialogs());
    if (!self || !confirmed)
        co_return;
    AppDataProvider *data = appData();
    const bool cleared = co_await data->clearChatHistory();
    // A failed clear shows nothing and keeps the list.
    if (self && cleared)
        showNotice(QStringLiteral("Chat history cleared"));
}

void ChatScreenState::showNotice(const QString &text)
{
    if (!m_noticeTimer) {
        m_noticeTimer = new QTimer(this);
        m_noticeTimer->setSingleShot(true);
        connect(m_noticeTimer, &QTimer::timeout, this, [this] {
            m_notice.clear();
            emit noticeChanged();
        });
    }
    m_notice = text;
    m_noticeTimer->start(context()->refreshIntervals().chatNotice);
    emit noticeChanged();
}
