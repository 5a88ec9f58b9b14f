/*
 * Drives the complaint thread page: it redraws the message rows from the data holder on each
 * notification, polls the active complaint's messages while the complaint chat page shows, and
 * sends text or a picked picture. After the first frame, onDataProviderChanged starts a poll when
 * the shown page and active complaint call for one; pollTick refetches on each tick and stops once
 * either differs. m_lastComplaintId marks a running poll, while m_pollId keeps the complaint that
 * pollTick fetches. The sending and uploading flags, raised around each send, are read through
 * changed.
 */
#include "screens/complaints/complaint_chat_screen.h"

#include "models/complaint_message_model.h"
#include "models/complaint_model.h"
#include "platform/url_launcher.h"
#include "providers/app_data_provider.h"
#include "providers/shell_page.h"
#include "screens/complaints/complaint_texts.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/log.h"
#include "utils/tick_source.h"

#include <QPointer>

ComplaintChatScreenState::ComplaintChatScreenState(QObject *parent)
    : ScreenState(parent), m_messages(QStringLiteral("key"))
{
    // Each edit of the field re-emits changed, so QML re-reads every property tied to that signal.
    connect(&m_messageField, &TextFieldController::changed, this, &ComplaintChatScreenState::changed);
}

// The tick source is a child: the poll ends with the page.
ComplaintChatScreenState::~ComplaintChatScreenState() = default;

void ComplaintChatScreenState::setTickSource(TickSource *ticks)
{
    // Whether the old source was running is read before it is deleted, so a replacement resumes a
    // running poll at the complaintChat interval.
    const bool running = m_ticks && m_ticks->isActive();
    // Deleting the old source also drops its tick connection; on the first call the pointer is
    // null and nothing is deleted.
    delete m_ticks;
    m_ticks = ticks;
    m_ticks->setParent(this);
    connect(m_ticks, &TickSource::tick, this, &ComplaintChatScreenState::pollTick);
    if (running)
        m_ticks->start(int(context()->refreshIntervals().complaintChat.count()));
}

void ComplaintChatScreenState::contextReady()
{
    // onDataProviderChanged uses m_ticks without a null check, so the source is made here, before
    // any poll can start.
    setTickSource(context()->makeTicks(this));
    for (auto topic : {&AppDataProvider::complaintsChanged, &AppDataProvider::loadingChanged, &AppDataProvider::answersChanged})
        connect(appData(), topic, this, &ComplaintChatScreenState::rebuild);
    // Re-emits on every change of the dialog count, so QML re-reads dialogShown.
    connect(dialogs(), &DialogHost::countChanged, this, &ComplaintChatScreenState::dialogShownChanged);
    // Draws the rows once for the messages already held.
    rebuild();
}

bool ComplaintChatScreenState::dialogShown() const
{
    return dialogs()->count() > 0;
}

void ComplaintChatScreenState::afterFirstFrame()
{
    // From here on the page follows every change, also while another page shows (it then
    // only makes sure no poll runs).
    for (auto topic : {&AppDataProvider::complaintsChanged, &AppDataProvider::tabIndexChanged})
        connect(appData(), topic, this, &ComplaintChatScreenState::onDataProviderChanged);
    // One call by hand, so a page that opens on the complaint chat with a complaint already active
    // polls without waiting for a notification.
    onDataProviderChanged();
}

// ---- the poll ---------------------------------------------------------------------------------

std::optional<qint64> ComplaintChatScreenState::activeId() const
{
    const auto &active = appData()->activeComplaint();
    return active ? std::optional<qint64>(active->id) : std::nullopt;
}

bool ComplaintChatScreenState::isPolling() const
{
    // Both must hold, because stopPoll clears the id and stops the ticks, and
    // onDataProviderChanged sets the id before starting them.
    return m_lastComplaintId.has_value() && m_ticks && m_ticks->isActive();
}

void ComplaintChatScreenState::onDataProviderChanged()
{
    AppDataProvider *data = appData();
    const std::optional<qint64> id = activeId();
    // If another page shows or no complaint is active, the poll stops and the id clears. Returning
    // to the same complaint later therefore fetches afresh.
    if (data->tabIndex() != ShellPage::ComplaintChat || !id) {
        stopPoll();
        return;
    }
    // Same complaint as the running poll: a notification, such as the list refresh fetchComplaints
    // causes, starts nothing new.
    if (m_lastComplaintId == id)
        return;
    // Set first: the fetches below may notify before they return.
    m_lastComplaintId = id;
    m_ticks->stop();
    Tasks::detach(data->fetchComplaintMessages(*id), "fetchComplaintMessages");
    // The complaint list is refetched too, because liveStatus reads the status from that list.
    Tasks::detach(data->fetchComplaints(true), "fetchComplaints");
    // m_pollId outlives stopPoll, which clears only m_lastComplaintId; pollTick compares against
    // it.
    m_pollId = *id;
    m_ticks->start(int(context()->refreshIntervals().complaintChat.count()));
}

void ComplaintChatScreenState::pollTick()
{
    AppDataProvider *data = appData();
    // Any other page or complaint stops the poll at the next tick instead of fetching.
    if (data->tabIndex() == ShellPage::ComplaintChat && activeId() == m_pollId) {
        // Never waits for the last one: slow replies may overlap.
        Tasks::detach(data->fetchComplaintMessages(m_pollId), "fetchComplaintMessages");
        return;
    }
    stopPoll();
}

void ComplaintChatScreenState::stopPoll()
{
    // The null check lets stopPoll run before a tick source is set.
    if (m_ticks)
        m_ticks->stop();
    // Clearing the id makes the next onDataProviderChanged for this same complaint start a fresh
    // poll with new fetches.
    m_lastComplaintId.reset();
}

// ---- what the page shows ----------------------------------------------------------------------

bool ComplaintChatScreenState::hasComplaint() const
{
    // Every header text below is empty while no complaint is active.
    return appData() && appData()->activeComplaint().has_value();
}

QString ComplaintChatScreenState::title() const
{
    return hasComplaint() ? appData()->activeComplaint()->phoneNo : QString();
}

QString ComplaintChatScreenState::complaintLine() const
{
    // Example: id 42 reads "Complaint ID: #42".
    return hasComplaint() ? QStringLiteral("Complaint ID: #") + QString::number(appData()->activeComplaint()->id)
                          : QString();
}

QString ComplaintChatScreenState::rechargeLine() const
{
    return hasComplaint() ? QStringLiteral("Recharge of Rs. ") + ComplaintTexts::amount(appData()->activeComplaint()->amount)
                          : QString();
}

QString ComplaintChatScreenState::operatorLine() const
{
    if (!hasComplaint())
        return {};
    const ComplaintModel &c = *appData()->activeComplaint();
    // Example: provider "abc" with job 7 reads "Operator: ABC • Job: #7".
    return QStringLiteral("Operator: ") + c.provider.toUpper() + QStringLiteral(" \u2022 Job: #")
        + QString::number(c.jobId);
}

// The list's copy is the one sending and every refresh keep current.
QString ComplaintChatScreenState::liveStatus() const
{
    if (!hasComplaint())
        return {};
    const ComplaintModel &active = *appData()->activeComplaint();
    // The active complaint is looked up by id in the list; its own status serves only when the
    // list lacks it.
    for (const ComplaintModel &c : appData()->complaints())
        if (c.id == active.id)
            return c.status;
    return active.status;
}

QString ComplaintChatScreenState::status() const
{
    // Upper-cased for display only; statusColor maps the text as held.
    return liveStatus().toUpper();
}

QColor ComplaintChatScreenState::statusColor() const
{
    return StatusTable::complaint(liveStatus());
}

QString ComplaintChatScreenState::listState() const
{
    // Any row at all shows the list, even while a refresh of the thread is awaited.
    if (m_messages.count() > 0)
        return QStringLiteral("list");
    // The thread waits for its own messages' answer, whatever else is loading.
    const bool waiting = hasComplaint()
        && appData()->awaitsAnswer(AppDataProvider::ComplaintThread, appData()->activeComplaint()->id);
    return waiting ? QStringLiteral("loading") : QStringLiteral("empty");
}

QString ComplaintChatScreenState::fieldHint() const
{
    return m_isUploading ? QStringLiteral("Uploading file...") : QStringLiteral("Type your message...");
}

QVariantList ComplaintChatScreenState::rowsOf(const QList<ComplaintMessageModel> &messages, const QDate &today)
{
    QVariantList rows;
    rows.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ComplaintMessageModel &m = messages.at(i);
        // A separator opens the first row, and each row for which ComplaintTexts::startsNewDay
        // holds against the row before it.
        const bool separator = i == 0 || ComplaintTexts::startsNewDay(messages.at(i - 1).createdTime, m.createdTime);
        // A message without a file link gets an empty link, so its attachment reads "none".
        const QString link = m.fileLink.value_or(QString());
        const QString attachment =
            link.isEmpty() ? QStringLiteral("none") : ComplaintTexts::attachmentView(link, m.attachmentKind);
        rows.append(QVariantMap{
            {QStringLiteral("key"), m.id},
            // Only the exact role is the agent's own.
            {QStringLiteral("own"), m.role == QLatin1String("user")},
            {QStringLiteral("text"), m.message},
            {QStringLiteral("time"), ComplaintTexts::messageTime(m.createdTime)},
            {QStringLiteral("separator"), separator},
            {QStringLiteral("separatorText"), separator ? ComplaintTexts::separatorText(m.createdTime, today) : QString()},
            {QStringLiteral("attachment"), attachment},
            {QStringLiteral("link"), link},
            {QStringLiteral("fileName"), ComplaintTexts::shortFileName(ComplaintTexts::fileName(link))},
        });
    }
    return rows;
}

void ComplaintChatScreenState::rebuild()
{
    const std::optional<qint64> id = activeId();
    // With no active complaint, the rows are cleared.
    const QList<ComplaintMessageModel> list = id ? appData()->getComplaintMessages(*id) : QList<ComplaintMessageModel>();
    // today is read once per rebuild, so every separator text of one rebuild is worked out against
    // the same date.
    m_messages.setRows(rowsOf(list, ComplaintTexts::now().date()));
    emit changed();
    // The count only grows, so a shorter thread opened after a longer one waits its turn.
    if (list.size() > m_lastMessageCount) {
        // Example: after a 10-message thread, a 4-message one requests a scroll only once it holds
        // 11 messages.
        m_lastMessageCount = int(list.size());
        emit scrollToEndRequested();
    }
}

// ---- sending ----------------------------------------------------------------------------------

void ComplaintChatScreenState::sendMessage()
{
    if (!canSend())
        return;
    Tasks::detach(runSendMessage(), "sendComplaintMessage");
}

QCoro::Task<void> ComplaintChatScreenState::runSendMessage()
{
    const QString typed = m_messageField.text();
    // The trimmed text is sent, but after a send that surely failed, the untrimmed text is what
    // returns to the field.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        co_return;
    QPointer<ComplaintChatScreenState> self(this);
    // The holder is guarded too, and the send is made only while it still exists.
    QPointer<AppDataProvider> data(appData());
    m_isSending = true;
    // The field clears before the send is made, so the agent can type the next message while this
    // one is under way.
    m_messageField.clear();
    emit changed();
    const std::optional<qint64> id = activeId();
    // With no active complaint or no holder, nothing is sent and the sending flag goes back down.
    if (!id || !data) {
        m_isSending = false;
        emit changed();
        co_return;
    }
    ChangeAsker asker{this, context()->toasts(), notDoneWords(QStringLiteral("Message not sent: "))};
    // asker hands the holder this page's toasts and the "Message not sent: " words for a not-done
    // end.
    QCoro::Task<SendOutcome> sending = data->sendComplaintMessage(*id, text, std::nullopt, std::move(asker));
    const SendOutcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // The flag is lowered whatever the outcome; after an unknown end, the field stays empty.
    m_isSending = false;
    // What the agent typed comes back when it surely is not on the server (unless a new
    // message is being typed already); a send whose end is unknown shows in the thread.
    if (outcome.notSent() && m_messageField.text().isEmpty())
        m_messageField.setText(typed);
    emit changed();
    // Only a sent message scrolls here; rebuild also scrolls when the row count grows.
    if (outcome.sent())
        emit scrollToEndRequested();
}

void ComplaintChatScreenState::sendAttachment()
{
    if (!canSend())
        return;
    Tasks::detach(runSendAttachment(), "sendAttachment");
}

QCoro::Task<void> ComplaintChatScreenState::runSendAttachment()
{
    // Without an active complaint, no sheet is shown.
    if (!hasComplaint())
        co_return;
    QPointer<ComplaintChatScreenState> self(this);
    // The sheet is told whether the image picker offers the camera.
    const QVariantMap properties{
        {QStringLiteral("cameraAvailable"), context()->imagePicker()->offers(ImageSource::Camera)}};
    const QVariant answer = co_await dialogs()->show(QStringLiteral("ShareAttachmentSheet"), properties, true);
    if (!self)
        co_return;
    // Any answer other than "gallery" or "camera", such as an empty one, sends nothing.
    const QString choice = answer.toString();
    if (choice == QLatin1String("gallery"))
        co_await pickAndSendFile(ImageSource::Gallery);
    else if (choice == QLatin1String("camera"))
        co_await pickAndSendFile(ImageSource::Camera);
}

QCoro::Task<void> ComplaintChatScreenState::pickAndSendFile(ImageSource source)
{
    QPointer<ComplaintChatScreenState> self(this);
    const ImageResult picked = co_await context()->imagePicker()->pickImage(source, 75);
    if (!self)
        co_return;
    // A cancelled or failed pick ends here: nothing is sent and the page stays as it was.
    if (!picked.path) {
        // A failed pick with an error text is logged; a pick with neither a path nor an error ends
        // silently.
        if (!picked.error.isEmpty())
            qCDebug(lcScreens).noquote() << "DEBUG: No picture to attach:" << picked.error;
        co_return;
    }
    QPointer<AppDataProvider> data(appData());
    // While the flag is up, the field hint reads "Uploading file..." until the send ends.
    m_isUploading = true;
    emit changed();
    const std::optional<qint64> id = activeId();
    if (id && data) {
        const std::optional<QString> file = picked.path;
        ChangeAsker asker{this, context()->toasts(), notDoneWords(QStringLiteral("Picture not sent: "))};
        // Empty text with the picture's path: the picture goes as a message of its own.
        QCoro::Task<SendOutcome> sending = data->sendComplaintMessage(*id, QString(), file, std::move(asker));
        const SendOutcome outcome = co_await std::move(sending);
        // If the page was destroyed during the send, it returns before touching its flag.
        if (!self)
            co_return;
        if (outcome.sent())
            emit scrollToEndRequested();
    }
    // The flag is lowered also when no complaint or holder remained, so the hint goes back to
    // typing.
    m_isUploading = false;
    emit changed();
}

void ComplaintChatScreenState::openAttachment(const QString &link)
{
    // An empty link or the literal "local" opens nothing.
    if (link.isEmpty() || link == QLatin1String("local"))
        return;
    // A server address: it opens only as http(s), and nothing is shown when it cannot.
    Tasks::detach(UrlLauncher::openExternal(link, UrlOrigin::Server), "openAttachment");
}

void ComplaintChatScreenState::goBack()
{
    // Shows the complaint list; onDataProviderChanged then sees another page and stops the poll.
    appData()->setTabIndex(ShellPage::ComplaintList);
}
