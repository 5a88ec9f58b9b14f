#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>

#include "app/screen_state.h"
#include "utils/keyed_list_model.h"
#include "widgets/text_field_controller.h"

class ChatMessageModel;
class QTimer;

// The assistant chat of page 8 and "/chat": the conversation the data holder keeps, the
// typing line, the send rule and clearing the conversation. The page keeps no messages of its
// own; it redraws on every notification of the data holder and then scrolls to the end.
// ChatScreen.qml draws it.
class ChatScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *messages READ messages CONSTANT)
    Q_PROPERTY(TextFieldController *input READ input CONSTANT)
    Q_PROPERTY(QString listMode READ listMode NOTIFY changed) // "loading" or "list"
    Q_PROPERTY(bool aiTyping READ aiTyping NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged) // "" when none shows
public:
    // One piece of a message: shown bold or plain.
    struct Run {
        QString text;
        bool bold = false;
        bool operator==(const Run &) const = default;
    };

    explicit ChatScreenState(QObject *parent = nullptr);
    ~ChatScreenState() override;

    // How long the "Chat history cleared" notice stays (`chatNotice`, 4 s) and the pause
    // between a send and the scroll to the end (`chatSendScroll`, 100 ms) are the context's.

    // The text split at its bold marks: each "*...*" on one line is a bold piece without its
    // asterisks, the rest plain. Empty pieces are kept (a "**" pair is an empty bold piece).
    static QList<Run> boldRuns(const QString &text);
    // The runs as styled text for one Text item: every run escaped, bold ones wrapped in <b>,
    // so nothing of the server's text can become markup.
    static QString messageMarkup(const QString &text);
    // The agent's own message: the role in lower case is "user".
    static bool isOwn(const QString &role);
    // "HH:mm" in local time; "" when the stamp is empty or does not read.
    static QString timeText(const QString &createdTime);
    static QVariantMap rowOf(const ChatMessageModel &message, int index);

    KeyedListModel *messages() const { return m_messages; }
    TextFieldController *input() const { return m_input; }
    QString listMode() const;
    bool aiTyping() const;
    QString notice() const { return m_notice; }

    // The keyboard's send action and the send button.
    Q_INVOKABLE void handleSend();
    // An entry of the header's menu; "clear" asks whether to clear the conversation.
    Q_INVOKABLE void chooseMenuEntry(const QString &value);
    // The question, then the clear when CLEAR was chosen. Completes when all that is done.
    QCoro::Task<void> showClearConfirmDialog();

signals:
    void changed();
    // The list was redrawn and its frame is on screen (or, sent, scrolled after a pause):
    // the view animates to the list's end when it is on screen.
    void scrollToEnd();
    void noticeChanged();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void redraw();
    void scrollAfterFrame();
    void showNotice(const QString &text);
    // Sends what was typed; on a failure the text comes back and the agent is told.
    QCoro::Task<void> runSend(QString typed);

    KeyedListModel *m_messages = nullptr;
    TextFieldController *m_input = nullptr;
    QTimer *m_noticeTimer = nullptr;
    QString m_notice;
    bool m_scrollPending = false;
};
