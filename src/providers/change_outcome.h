#pragma once
// One rule for every call that changes something on the server: how it ended, and what the
// agent who asked is told of it. The holders run it where the calls are made; a page hands
// over its words for the ends it knows and does only what concerns itself.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "services/api_reply.h"
#include "utils/toast_hub.h"

enum class ChangeEnd {
    Done,    // the server took it
    NotDone, // surely not carried out: the server refused it, or it never reached the server
    Unknown, // it may have reached the server, but no whole reply came back
};

// How a change's reply ended.
ChangeEnd changeEndOf(const ApiReply &reply);

// A reply lost after the request may have arrived, as the agent is told of it: the failure in
// its own words, that the server may have received the request, and `check` (what to look
// at before trying again). Other replies come back as they are.
ApiReply toldAsUnknown(const ApiReply &reply, const QString &check);

// What the agent checks after an unknown end, per thing a change touches.
namespace ChangeCheck {
inline const QString history = QStringLiteral("check the history before trying again.");
inline const QString fundRequests = QStringLiteral("check your fund requests before trying again.");
inline const QString complaints = QStringLiteral("check your complaints before trying again.");
inline const QString chat = QStringLiteral("check the chat before sending it again.");
inline const QString profile = QStringLiteral("check your profile before trying again.");
inline const QString password = QStringLiteral("your new password may already be in use.");
} // namespace ChangeCheck

// A change's end as an operation that answers a success flag gives it.
struct ChangeResult {
    ChangeEnd end = ChangeEnd::NotDone;

    bool done() const { return end == ChangeEnd::Done; }
    explicit operator bool() const { return done(); }
};

// One end, as a page's words read it.
struct ChangeReport {
    ChangeEnd end;
    const ApiReply &reply; // as the operation hands it back
    QString failure;       // NotDone: why, in the holder's words; empty when it has none
    bool pageGone;         // the page that asked has closed since
};

// The page that asked for a change, and its words for the ends it knows. The holder tells
// them while the page is shown and once it is gone (then as a long toast), so an outcome
// outlives its page; an unknown end it always tells in the rule's words.
struct ChangeAsker {
    QPointer<QObject> page;
    // Where it is told: the page's hub. None: nobody asked (a holder's call made without a
    // page), so nobody is told.
    QPointer<ToastHub> toasts;
    // Nothing: the page says nothing of that end. It may run after the page is gone, so it
    // must not reach into it.
    std::function<std::optional<Toast>(const ChangeReport &)> words;
};

// Words that tell an end only when it is not done: `prefix`, then why ("Message not sent: ...").
std::function<std::optional<Toast>(const ChangeReport &)> notDoneWords(const QString &prefix);

// Tells the agent who asked how the change of `reply` ended (`failure`: the holder's words
// for an end that is not done). `current` is false once that agent signed out, or another
// signed in: the outcome belongs to its session, and nobody is told.
void tellChange(const ChangeAsker &asker, const ApiReply &reply, const QString &failure, bool current);
