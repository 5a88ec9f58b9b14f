#pragma once
#include <QCoro/QCoroTask>
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include "app/screen_state.h"
#include "platform/image_picker.h"
#include "utils/keyed_list_model.h"
#include "widgets/text_field_controller.h"

class ComplaintMessageModel;
class TickSource;

// Page 12 of the main shell: the support chat of AppDataProvider's active complaint. While
// page 12 shows a complaint, its messages are fetched every 3 s; leaving the page, or another
// complaint becoming active, stops or moves the poll. ComplaintChatScreen.qml draws it.
class ComplaintChatScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasComplaint READ hasComplaint NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)               // the recharged number
    Q_PROPERTY(QString complaintLine READ complaintLine NOTIFY changed) // "Complaint ID: #12"
    Q_PROPERTY(QString rechargeLine READ rechargeLine NOTIFY changed)   // "Recharge of Rs. 1500.00"
    Q_PROPERTY(QString operatorLine READ operatorLine NOTIFY changed)   // "Operator: DIALOG • Job: #88"
    Q_PROPERTY(QString status READ status NOTIFY changed)               // upper case
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(KeyedListModel *messages READ messages CONSTANT)
    // "loading" (a foreground request and no message yet), "empty" or "list".
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(TextFieldController *messageField READ messageField CONSTANT)
    // The attach and send buttons: neither a text nor a picture on its way.
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    // The field stays usable while a text goes, not while a picture does.
    Q_PROPERTY(bool fieldEnabled READ fieldEnabled NOTIFY changed)
    Q_PROPERTY(QString fieldHint READ fieldHint NOTIFY changed)
    // A dialog of the context's host shows (the attach tooltip stays out from over it).
    Q_PROPERTY(bool dialogShown READ dialogShown NOTIFY dialogShownChanged)
public:
    explicit ComplaintChatScreenState(QObject *parent = nullptr);
    ~ComplaintChatScreenState() override;

    // The poll's clock, in place of the one its context made; the state takes it (tests tick
    // by hand). The period is the context's (`complaintChat`), read when a poll starts.
    void setTickSource(TickSource *ticks);

    bool hasComplaint() const;
    QString title() const;
    QString complaintLine() const;
    QString rechargeLine() const;
    QString operatorLine() const;
    QString status() const;
    QColor statusColor() const;
    KeyedListModel *messages() { return &m_messages; }
    QString listState() const;
    TextFieldController *messageField() { return &m_messageField; }
    bool isSending() const { return m_isSending; }
    bool isUploading() const { return m_isUploading; }
    bool canSend() const { return !m_isSending && !m_isUploading; }
    bool fieldEnabled() const { return !m_isUploading; }
    QString fieldHint() const;

    // The complaint the poll serves; nothing while idle.
    std::optional<qint64> polledComplaint() const { return m_lastComplaintId; }
    bool isPolling() const;

    // The entries of a message list: key (the id), own, text, time, separator (a day
    // separator goes before it) and separatorText, attachment ("none", "uploading",
    // "image", "voice", "audio" or "file"), link and fileName.
    static QVariantList rowsOf(const QList<ComplaintMessageModel> &messages, const QDate &today);

    // The send button: the typed text, trimmed.
    Q_INVOKABLE void sendMessage();
    QCoro::Task<void> runSendMessage();
    // The attach button: the "Share Attachment" sheet, then a picture from its source.
    Q_INVOKABLE void sendAttachment();
    QCoro::Task<void> runSendAttachment();
    QCoro::Task<void> pickAndSendFile(ImageSource source);
    // An attachment's tap: its address, as one the server sent.
    Q_INVOKABLE void openAttachment(const QString &link);
    // Both back arrows: the complaint list.
    Q_INVOKABLE void goBack();

    bool dialogShown() const;

signals:
    void changed();
    void dialogShownChanged();
    // The list has grown, or a send went through: the view scrolls to its end.
    void scrollToEndRequested();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void onDataProviderChanged();
    void pollTick();
    void stopPoll();
    void rebuild();
    std::optional<qint64> activeId() const;
    QString liveStatus() const;

    KeyedListModel m_messages;
    TextFieldController m_messageField;
    TickSource *m_ticks = nullptr;
    std::optional<qint64> m_lastComplaintId;
    qint64 m_pollId = 0; // the complaint the running ticks were started for
    int m_lastMessageCount = 0;
    bool m_isSending = false;
    bool m_isUploading = false;
};
