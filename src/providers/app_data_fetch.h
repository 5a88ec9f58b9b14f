#pragma once
// Private to the AppDataProvider sources: the one body every fetch of server data runs
// through (send, check, read, keep, cache, notify) and the rules that tell fetches apart.
#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <any>
#include <concepts>
#include <functional>
#include <optional>

#include "models/parse_rules.h"
#include "providers/app_data_provider.h"
#include "services/api_reply.h"
#include "services/api_service.h"
#include "providers/record_sink.h"
#include "services/list_reader.h"
#include "services/storage_service.h"
#include "utils/background.h"
#include "utils/detached_task.h"
#include "utils/log.h"

namespace AppDataFetch {

// Who raises the shared loading flag: nobody, the fetch (before its request, cleared after
// it), or the caller before the fetch (cleared after it).
enum class Loading { Untouched, Raised, ClearedAfter };
// When the holder notifies: only when the fetch changed something, or once at its end
// whatever happened.
enum class Notify { WhenChanged, AtEnd };
enum class CacheWrite { None, Detached, Awaited };

// What a reply that brings no value does.
struct NoValue {
    bool clears = false;         // the field is emptied (and its cache entry rewritten)
    QString line;                // a console line, printed when not empty
    bool quotesMessage = false;  // the line ends with the reply's message
};

struct Rule {
    ApiRequest request;
    Loading loading = Loading::Untouched;
    // The field belongs to the signed-in agent: a reply to a request sent before a sign-in
    // change is dropped, so a sign-out's clearing sticks. The catalogue is everyone's.
    bool agentData = true;
    Notify notify = Notify::WhenChanged;
    NoValue refused; // success is not true
    NoValue empty;   // success, but nothing to keep
    // Printed before the reason when what came cannot be read, or an awaited cache write
    // fails; empty: an unreadable reply is the fetch's outcome instead.
    QString errorLine;
    QString cacheName; // the cache entry of the field; empty for none
    CacheWrite cacheWrite = CacheWrite::None;
    // The list whose page waits for this reply (0: the slot's topic), and its complaint.
    quint32 answers = 0;
    qint64 answersFor = 0;
};

// Why a message send did not go through, in the reply's own words where it has some.
inline QString sendFailure(const ApiReply &reply)
{
    return reply.message().value_or(QStringLiteral("The message could not be sent"));
}

inline Loading loadingFor(bool silent)
{
    return silent ? Loading::Untouched : Loading::Raised;
}

// A history the agent asks for, or a page refreshes silently; cached without waiting.
inline Rule historyRule(ApiRequest request, bool silent, const char *cacheName)
{
    return {
        .request = std::move(request),
        .loading = loadingFor(silent),
        .notify = Notify::AtEnd,
        .cacheName = QLatin1String(cacheName),
        .cacheWrite = CacheWrite::Detached,
    };
}

// The foreground fetch of a money page.
inline Rule pageRule(ApiRequest request)
{
    return {.request = std::move(request), .loading = Loading::Raised, .notify = Notify::AtEnd};
}

// What a successful reply carries for one field.
template <typename Value>
struct Reading {
    std::optional<Value> value; // nothing: the reply carries none
    QString error;              // not empty: what it carries cannot be read
    bool same = false;          // the value is the one the field held: nothing new was built
};

// A list read element by element as its reply is parsed (on the worker for a long reply):
// the sink gets the list, `read` then reads the reply with what the sink made of it.
template <typename Value>
struct Stream {
    ReplyReader::ListRead list;
    // The reading of a successful reply, on the UI thread.
    std::function<Reading<Value>(const ApiReply &)> read;
};

// How one field is read from a reply and kept.
template <typename Value>
struct Slot {
    // Safe off the UI thread: it touches nothing but the reply.
    std::function<Reading<Value>(const ApiReply &)> read;
    // Whether the reply is long enough to be read off the UI thread (null: never).
    std::function<bool(const ApiReply &)> large;
    // The reading of a long reply on the worker, given what the field holds: records equal to
    // those are not built again, so a long list that came back unchanged never exists twice.
    // It is given the reply's map to use up: each record's JSON is let go of once read, so
    // the JSON and the records of a long list are not held whole at once.
    std::function<Reading<Value>(Json &&map, const Value &held)> readLike;
    // What the field holds now (a copy sharing its data), for readLike.
    std::function<Value()> held;
    // Whether the field holds this value already (null: never known); then it is not kept
    // again and nothing is told but the notification the rule asks for.
    std::function<bool(const Value &)> holds;
    // Stores the value; true marks the slot's topic as changed. listOf and objectOf store
    // whatever they are given and always answer true (an equal value never reaches them:
    // `holds` catches it first); a slot of its own may answer false for a value it finds
    // unchanged.
    std::function<bool(Value &&)> keep;
    std::function<void()> clear;
    // Writes the field to its cache entry (a list, an object, or no entry when it is empty).
    std::function<QCoro::Task<StorageStatus>(const QString &name)> cache;
    // The holder's topics a change of the field tells.
    quint32 topic = 0;
    // Made before each request of a list that may be long: the reply is then never held as a
    // whole document (null: it is parsed whole).
    std::function<Stream<Value>()> stream;
};

// A list this long takes longer than a frame to read (some 2 ms per thousand records).
constexpr size_t largeList = 5000;

inline void debugLine(const QString &line)
{
    qCDebug(lcProviders).noquote() << line;
}

inline QString notAList(const char *record)
{
    return QStringLiteral("data is not a list of readable ") + QLatin1String(record) + QStringLiteral(" records");
}

// `list` (nothing when null) read as `Record`s.
template <typename Record>
Reading<QList<Record>> readList(const Json *list, const char *record)
{
    if (!list)
        return {};
    auto records = Records::parseList<Record>(*list);
    if (!records)
        return {std::nullopt, notAList(record)};
    return {std::move(records), {}};
}

// `list` read as `Record`s against the list held: while every record equals the one held at
// its place, nothing is built; an unchanged list gives the held one back.
template <typename Record>
Reading<QList<Record>> readListLike(Json *list, const char *record, const QList<Record> &held)
{
    if (!list)
        return {};
    if (!list->is_array())
        return {std::nullopt, notAList(record)};
    const qsizetype size = qsizetype(list->size());
    bool same = size == held.size();
    QList<Record> records;
    for (qsizetype i = 0; i < size; ++i) {
        Json &item = (*list)[size_t(i)];
        std::optional<Record> read = Record::fromJson(item);
        if (!read)
            return {std::nullopt, notAList(record)};
        item = nullptr;
        if (same && *read == held.at(i))
            continue;
        if (same) {
            same = false;
            records.reserve(size);
            records.append(held.mid(0, i));
        }
        records.append(std::move(*read));
    }
    if (same)
        return {held, {}, true};
    return {std::move(records), {}};
}

// What a sink made of a reply's list; `what` names the records in the error.
template <typename Record>
Reading<QList<Record>> readingOf(typename RecordSink<Record>::Taken taken, const char *what)
{
    if (!taken.records)
        return {std::nullopt, notAList(what)};
    return {std::move(taken.records), {}, taken.same};
}

// `data` of a reply read as `Record`s as the reply is parsed, against the list held.
template <typename Record>
Stream<QList<Record>> streamedList(const QList<Record> &held, const char *record)
{
    auto sink = std::make_shared<RecordSink<Record>>(held, [](Json &&item) { return Record::fromJson(item); });
    return {.list = {{"data"}, sink},
            .read = [sink, record](const ApiReply &reply) {
                // A reply whose `data` is no list reads as it always did: nothing, or an error.
                return sink->listed() ? readingOf<Record>(sink->take(), record) : readList<Record>(reply.data(), record);
            }};
}

// A list field filled from `data`; `record` names the records in the error.
template <typename Record>
Slot<QList<Record>> listOf(QList<Record> &field, const char *record, quint32 topic)
{
    Slot<QList<Record>> slot;
    slot.read = [record](const ApiReply &reply) { return readList<Record>(reply.data(), record); };
    slot.large = [](const ApiReply &reply) {
        const Json *data = reply.data();
        return data && data->is_array() && data->size() > largeList;
    };
    slot.readLike = [record](Json &&map, const QList<Record> &held) {
        Json owned = std::move(map);
        // Where ApiReply::data() finds it: present and not null.
        Json *data = Records::firstPresent(owned, {"data"}) ? &owned["data"] : nullptr;
        return readListLike<Record>(data, record, held);
    };
    slot.held = [&field] { return field; };
    slot.holds = [&field](const QList<Record> &records) { return field == records; };
    slot.topic = topic;
    slot.keep = [&field](QList<Record> &&records) {
        field = std::move(records);
        return true;
    };
    slot.clear = [&field] { field.clear(); };
    if constexpr (CacheRecord<Record>)
        slot.cache = [&field](const QString &name) { return StorageService::cacheData(name, field); };
    return slot;
}

// The same for a list that may be long (a history, the statement): its reply is read as it
// is parsed and may be as long as the client's limit for lists.
template <typename Record>
Slot<QList<Record>> longListOf(QList<Record> &field, const char *record, quint32 topic)
{
    Slot<QList<Record>> slot = listOf(field, record, topic);
    slot.large = nullptr;
    slot.readLike = nullptr;
    slot.stream = [&field, record] { return streamedList<Record>(field, record); };
    return slot;
}

// A field of one record filled from `data`; `what` names it in the error.
template <typename Record>
Slot<Record> objectOf(std::optional<Record> &field, const char *what, quint32 topic)
{
    Slot<Record> slot;
    slot.holds = [&field](const Record &record) { return field == record; };
    slot.topic = topic;
    slot.read = [what](const ApiReply &reply) -> Reading<Record> {
        const Json *data = reply.data();
        if (!data)
            return {};
        std::optional<Record> record = Record::fromJson(*data);
        if (!record)
            return {std::nullopt, QStringLiteral("data is not a readable ") + QLatin1String(what)};
        return {std::move(record), {}};
    };
    slot.keep = [&field](Record &&record) {
        field = std::move(record);
        return true;
    };
    slot.clear = [&field] { field.reset(); };
    slot.cache = [&field](const QString &name) {
        std::optional<Json> object;
        if (field)
            object = Json(field->toJson());
        return StorageService::cacheMapData(name, std::move(object));
    };
    return slot;
}

} // namespace AppDataFetch

template <typename Value>
QCoro::Task<DataOutcome> AppDataProvider::fetch(AppDataFetch::Rule rule, AppDataFetch::Slot<Value> slot)
{
    using namespace AppDataFetch;
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    const QPair<quint32, qint64> list(rule.answers ? rule.answers : slot.topic, rule.answersFor);
    const bool loud = rule.loading != Loading::Untouched;
    listAsked(list, loud);
    if (rule.loading == Loading::Raised)
        setLoading(true);
    const quint64 asked = ++m_askedCount;
    std::optional<Stream<Value>> stream;
    if (slot.stream) {
        stream = slot.stream();
        rule.request.list = stream->list;
    }
    const qint64 limit = stream ? api().listBodyLimit() : api().bodyLimit();
    const QString address = rule.request.url; // shares the text: for the console line only
    ApiReply reply = co_await send(std::move(rule.request));
    if (!self)
        co_return {};
    const bool tooLarge = reply.tooLarge();

    // Replies are kept in the order they reached the holder, also when one of them is read
    // off the UI thread: each waits for the reading of the one before.
    const auto before = std::exchange(m_lastReading, std::make_shared<Completion<bool>>());
    // The turn ends with this fetch, after its notification.
    struct Turn {
        std::shared_ptr<Completion<bool>> done;
        ~Turn() { done->complete(true); }
    } turn{m_lastReading};

    const std::optional<QString> message = reply.message();
    std::optional<Reading<Value>> reading;
    if (reply.success() && stream) {
        reading = stream->read(reply);
    } else if (reply.success() && slot.large && slot.large(reply)) {
        // The records are read on the worker, which also lets go of the reply there. The
        // task is made apart from the co_await: GCC 12 destroys a temporary in one twice.
        std::function<Reading<Value>()> work;
        if (slot.readLike && slot.held)
            work = [read = slot.readLike, held = slot.held(), reply = std::move(reply)]() mutable {
                return read(std::move(reply).takeMap(), held);
            };
        else
            work = [read = slot.read, reply = std::move(reply)] { return read(reply); };
        QCoro::Task<std::optional<Reading<Value>>> readAway = Background::run(std::move(work));
        std::optional<Reading<Value>> away = co_await std::move(readAway);
        if (!self)
            co_return {};
        reading = away ? std::move(*away) : Reading<Value>{std::nullopt, QStringLiteral("the reply cannot be read")};
    } else if (reply.success()) {
        reading = slot.read(reply);
    }
    // "NaN" and "Infinity" read as reals, but an amount of either is no figure to show: such a
    // reply is a bad one, and what is shown and cached stays as it was.
    if (reading && reading->value && !Records::amountsFinite(*reading->value)) {
        debugLine(QStringLiteral("DEBUG: the %1 reply holds an amount that is not a finite number; it is not shown")
                      .arg(QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("endpoint"))));
        reading = Reading<Value>{std::nullopt, QStringLiteral("an amount is not a finite number")};
    }
    // What the sink held (the list before, records of a refused reply) is let go of now.
    stream.reset();
    if (before && !before->isDone()) {
        co_await *before;
        if (!self)
            co_return {};
    }

    DataOutcome outcome;
    bool changedHere = false;
    // What the field holds now, when this reply set or cleared it: a copy that shares the
    // field's data, for the cache.
    std::optional<std::optional<Value>> nowHeld;
    auto noValue = [&](const NoValue &what) {
        if (!what.line.isEmpty())
            debugLine(what.quotesMessage ? what.line + message.value_or(QStringLiteral("null")) : what.line);
        if (what.clears) {
            slot.clear();
            mark(slot.topic);
            changedHere = true;
            nowHeld.emplace(std::nullopt);
        }
    };
    // The field holds what a later request brought, or a change made here since this one was
    // asked: this reply is older news (requests overtake each other on a slow server). A
    // cached field is one whole value, so its name tells it; the others are left as they come.
    const QString &field = rule.cacheName;
    const bool stale = !field.isEmpty() && m_fieldAsOf.value(field) > asked;
    const bool setsField = reading ? reading->error.isEmpty() : rule.refused.clears;
    if (!stale && !field.isEmpty() && setsField && !(rule.agentData && session != m_session))
        m_fieldAsOf.insert(field, asked);
    if (rule.agentData && session != m_session) {
        // Asked for the agent signed in before: nothing of it is kept.
    } else if (stale) {
        debugLine(QStringLiteral("DEBUG: a reply older than what is shown was dropped"));
    } else if (!reading) {
        noValue(rule.refused);
        if (tooLarge)
            tellOverLimit(slot.topic, asked, limit);
    } else if (!reading->error.isEmpty()) {
        if (rule.errorLine.isEmpty())
            outcome.error = reading->error;
        else
            debugLine(rule.errorLine + reading->error);
    } else if (reading->value) {
        // A reply asked before the topic's latest refusal that fitted and came after it (a
        // long one read on the worker, a slow server) says nothing of the replies now.
        if (const auto refused = m_overLimitAsOf.constFind(slot.topic);
            refused != m_overLimitAsOf.cend() && *refused < asked)
            m_overLimitAsOf.erase(refused);
        nowHeld.emplace(*reading->value);
        if (reading->same || (slot.holds && slot.holds(*reading->value))) {
            // The same again: the field keeps its data, so views compare nothing.
            changedHere = true;
        } else {
            changedHere = slot.keep(std::move(*reading->value));
            if (changedHere)
                mark(slot.topic);
        }
    } else {
        noValue(rule.empty);
    }
    // A reply equal to what the cache holds writes neither store; a notification may still
    // come, as the rule says, and keyed views rebuild nothing for equal rows.
    const bool cacheDue = rule.cacheWrite != CacheWrite::None && nowHeld && !cacheHolds(rule.cacheName, *nowHeld);
    if (cacheDue) {
        m_cacheHolds.insert(rule.cacheName, std::any(std::move(*nowHeld)));
        if (rule.cacheWrite == CacheWrite::Detached) {
            Tasks::detach(writeCache(rule.cacheName, slot.cache(rule.cacheName)),
                          QByteArray("caching " + rule.cacheName.toLatin1()).constData());
        } else {
            const StorageStatus stored = co_await writeCache(rule.cacheName, slot.cache(rule.cacheName));
            if (!self)
                co_return outcome;
            if (!stored) {
                if (!rule.errorLine.isEmpty())
                    debugLine(rule.errorLine + stored.error);
                // Listeners hear of these fields only once they are cached.
                changedHere = false;
            }
        }
    }

    listAnswered(list, loud, !(rule.agentData && session != m_session), rule.agentData);
    if (rule.loading != Loading::Untouched) {
        if (m_isLoading)
            mark(LoadingFlag);
        m_isLoading = false;
    }
    if (changedHere || rule.notify == Notify::AtEnd) {
        notify();
    } else if (m_changedTopics & Answers) {
        // A list that waited has its answer; changed() itself keeps its own moments.
        m_changedTopics &= ~Answers;
        emit answersChanged();
    }
    co_return outcome;
}

template <typename Value>
bool AppDataProvider::cacheHolds(const QString &name, const std::optional<Value> &value) const
{
    const auto it = m_cacheHolds.constFind(name);
    if (it == m_cacheHolds.constEnd())
        return false;
    // Only the values of cached fields are compared; the others never reach the cache.
    if constexpr (std::equality_comparable<Value>) {
        const auto *held = std::any_cast<std::optional<Value>>(&*it);
        return held && *held == value;
    } else {
        return false;
    }
}
