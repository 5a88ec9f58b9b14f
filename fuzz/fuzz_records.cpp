// Feeds arbitrary bytes through the client's reply decoding and every record parser, and checks
// that the written forms the cache keeps read back to equal records, and that a list read as
// the reply is parsed gives what the whole document gives.
// An input is one byte choosing the HTTP status, one choosing the content type, then the body.
#include "models/bank_model.h"
#include "models/banner_model.h"
#include "models/broadcast_model.h"
#include "models/chat_message_model.h"
#include "models/commission_model.h"
#include "models/complaint_message_model.h"
#include "models/complaint_model.h"
#include "models/earning_model.h"
#include "models/fund_request_model.h"
#include "models/image_banner_model.h"
#include "models/package_model.h"
#include "models/parse_rules.h"
#include "models/recharge_model.h"
#include "models/service_category.h"
#include "models/service_provider.h"
#include "models/target_model.h"
#include "models/transaction_model.h"
#include "models/uisettings_model.h"
#include "models/user_model.h"
#include "services/record_sink.h"
#include "services/list_reader.h"
#include "services/reply_reader.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Takes a list's elements as they come; as members where they come so, when `members`.
class Elements final : public ReplyReader::ListSink {
public:
    explicit Elements(bool members = false) : m_members(members) {}
    Json items = Json::array();
    void restart() override { items = Json::array(); }
    void begin() override {}
    bool item(Json&& element) override
    {
        items.push_back(std::move(element));
        return true;
    }
    bool takesFields() const override { return m_members; }
    bool fields(const JsonFields& members) override
    {
        Json object = Json::object();
        members.forEach([&](const std::string& name, const Json& value) { object[name] = value; });
        items.push_back(std::move(object));
        return true;
    }

private:
    bool m_members;
};

// The cache's list reader agrees with a whole parse on any text, read where it lies or from a
// stream.
void listReaderAgrees(const QByteArray& text)
{
    const Json whole = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    const bool list = !whole.is_discarded() && whole.is_array();
    Elements lying;
    check(ReplyReader::streamList(text.constData(), text.constData() + text.size(), lying) == list);
    std::istringstream in(text.toStdString());
    Elements streamed;
    check(ReplyReader::streamList(in, streamed) == list);
    Elements members(true);
    check(ReplyReader::streamList(text.constData(), text.constData() + text.size(), members) == list);
    if (list)
        check(lying.items == whole && streamed.items == whole && members.items == whole);
    // Cut into slices, as a long cache file is read, at the first comma after evenly spaced
    // places (a guess, which may fall inside a text or a record): when each slice reads as a
    // list of at least one element, the whole text is one and their elements are the list's.
    for (const size_t count : {2, 3, 7}) {
        std::vector<qsizetype> cuts;
        for (size_t k = 1; k < count; ++k) {
            const qsizetype place = qMax(text.size() * qsizetype(k) / qsizetype(count), cuts.empty() ? 0 : cuts.back() + 1);
            const qsizetype comma = text.indexOf(',', place);
            if (comma >= 0)
                cuts.push_back(comma);
        }
        bool slicesListed = true;
        Json items = Json::array();
        qsizetype from = 0;
        for (size_t i = 0; i <= cuts.size() && slicesListed; ++i) {
            const bool first = i == 0, last = i == cuts.size();
            const qsizetype to = last ? text.size() : cuts[i];
            const QByteArray slice = (first ? "" : "[") + text.mid(from, to - from) + (last ? "" : "]");
            from = to + 1;
            Elements part;
            slicesListed = ReplyReader::streamList(slice.constData(), slice.constData() + slice.size(), part)
                && (cuts.empty() || !part.items.empty());
            for (Json& item : part.items)
                items.push_back(std::move(item));
        }
        if (slicesListed)
            check(list && items == whole);
    }
}

// The cache's way: written form to text and back.
Json throughText(const Json& written)
{
    return Json::parse(written.dump(), nullptr, false);
}

// Records whose cache form must read back to an equal record.
template <typename Record>
void roundTrip(const Json& value)
{
    const auto list = Records::parseList<Record>(value);
    if (!list)
        return;
    const Json written = Records::toJsonList(*list);
    if (!Records::hasJsonForm(written))
        return; // NaN never compares equal; such a list is refused by the cache
    const auto back = Records::parseList<Record>(throughText(written));
    check(back && back->size() == list->size());
    for (qsizetype i = 0; i < list->size(); ++i) {
        Record expected = list->at(i);
        if constexpr (std::is_same_v<Record, ServiceProvider>)
            expected.color.setAlpha(255);
        check(back->at(i) == expected);
    }
}

// Records with a written form that need not read back equal (nothing reads back as 0).
template <typename Record>
void writeAndRead(const Json& value)
{
    const auto list = Records::parseList<Record>(value);
    if (!list)
        return;
    const Json written = Records::toJsonList(*list);
    check(Records::parseList<Record>(throughText(written)).has_value());
}

template <typename Record>
void readOnly(const Json& value)
{
    (void)Records::parseList<Record>(value);
}

void everyParser(const Json& value)
{
    roundTrip<ServiceProvider>(value);
    roundTrip<ServiceCategory>(value);
    roundTrip<FundRequestModel>(value);
    roundTrip<TargetModel>(value);
    roundTrip<BannerModel>(value);
    roundTrip<ImageBannerModel>(value);
    roundTrip<BroadcastModel>(value);
    roundTrip<ComplaintModel>(value);
    writeAndRead<RechargeModel>(value);
    readOnly<PackageModel>(value);
    readOnly<TransactionModel>(value);
    readOnly<CommissionModel>(value);
    readOnly<EarningModel>(value);
    readOnly<BankModel>(value);
    readOnly<ChatMessageModel>(value);
    readOnly<ComplaintMessageModel>(value);

    if (const auto recharges = Records::parseList<RechargeModel>(value)) {
        for (const RechargeModel& r : *recharges) {
            (void)r.formattedDate();
            (void)r.providerDisplayName();
            (void)TimeStamp::serverWallClock(r.createdTime);
            (void)NumberText::rupees(r.amount);
        }
    }

    if (value.is_object()) {
        if (const auto user = UserModel::fromProfileJson(value)) {
            const Json written = user->toJson();
            if (Records::hasJsonForm(written))
                check(UserModel::fromProfileJson(throughText(written)).has_value());
        }
        const UiSettingsModel settings = UiSettingsModel::fromJson(value);
        const Json written = settings.toJson();
        if (Records::hasJsonForm(written))
            check(UiSettingsModel::fromJson(throughText(written)) == settings);
        (void)settings.lightCategory.getParsedContainerColor();
        (void)settings.darkRecharge.getParsedDividerColor();
        (void)settings.darkProvider.getParsedFontWeight();
    }
}

// The list at `path` of a reply map, or nullptr.
Json* placeIn(Json& map, const std::vector<std::string>& path)
{
    Json* at = &map;
    for (const std::string& key : path) {
        if (!at->is_object() || !at->contains(key))
            return nullptr;
        at = &(*at)[key];
    }
    return at;
}

// Records equal to themselves: a real read from "NaN" equals nothing.
template <typename Record>
bool selfEqual(const QList<Record>& records)
{
    // A record without a written form holds no real that is not finite.
    if constexpr (requires(const Record& r) { r.toJson(); })
        return Records::hasJsonForm(Records::toJsonList(records));
    else
        return true;
}

// The streamed reading of the response against the whole document's `whole` (its reply map,
// or nothing when it was undecodable), once without a list held and once holding what the
// whole document gave, which must come back as it is.
template <typename Record>
void streamedLikeWhole(const Http::Response& response, const std::optional<Json>& whole,
                       const std::vector<std::string>& path, const typename RecordSink<Record>::Read& read)
{
    Json expected;
    std::optional<QList<Record>> records;
    bool listed = false;
    if (whole) {
        expected = *whole;
        if (Json* list = placeIn(expected, path); list && list->is_array()) {
            listed = true;
            records.emplace();
            for (const Json& item : *list) {
                std::optional<Record> record = read(Json(item));
                if (!record) {
                    records.reset();
                    break;
                }
                records->append(std::move(*record));
            }
            *list = Json::array();
        }
    }
    const bool comparable = !records || selfEqual(*records);
    for (const bool holding : {false, true}) {
        if (holding && (!records || !comparable))
            return;
        // Where the record reads an element's members, it reads them as `read` reads the element.
        typename RecordSink<Record>::ReadFields readFields;
        if constexpr (Records::FieldsRecord<Record>)
            readFields = [](const JsonFields& members) { return Record::fromFields(members); };
        auto sink = std::make_shared<RecordSink<Record>>(holding ? *records : QList<Record>(), read, readFields);
        std::optional<ApiReply> got = ReplyReader::read(response.status,
                                                        ReplyReader::decodeStreamed(response, {path, sink})).reply;
        check(got.has_value() == whole.has_value());
        if (!got)
            return;
        check(std::move(*got).takeMap() == expected);
        check(sink->listed() == listed);
        if (!listed)
            continue;
        typename RecordSink<Record>::Taken taken = sink->take();
        check(taken.records.has_value() == records.has_value());
        if (!records || !comparable)
            continue;
        check(*taken.records == *records);
        check(taken.same == (holding || records->isEmpty()));
    }
}

} // namespace

namespace {

const int statuses[] = {200, 403, 500, 404, 302};
const char* const contentTypes[] = {
    "application/json",
    "application/json; charset=utf-8",
    "text/html; charset=iso-8859-1",
    "application/json; charset=us-ascii",
    "",
    "text/plain; charset=utf-16",
    "application/json; charset=nonsense",
    "text/html",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = statuses[data[0] % std::size(statuses)];
    const QByteArray contentType(contentTypes[data[1] % std::size(contentTypes)]);
    const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    listReaderAgrees(body);
    const Http::Response response{status, contentType, body};
    std::optional<ApiReply> read = ReplyReader::read(response).reply;
    const std::optional<Json> whole = read ? std::optional<Json>(read->map()) : std::nullopt;
    streamedLikeWhole<RechargeModel>(response, whole, {"data"},
                                     [](Json&& item) { return RechargeModel::fromJson(item); });
    streamedLikeWhole<EarningModel>(response, whole, {"data", "transactions"},
                                    [](Json&& row) { return EarningModel::fromJson(row); });
    if (!read)
        return 0;
    const std::optional<Json> decoded = std::move(*read).takeMap();
    check(decoded->is_object()); // every reply is a map
    const Json& reply = *decoded;
    everyParser(reply);
    if (reply.is_object()) {
        // A reply map: the records sit in `data`, as a list or one object.
        const auto it = reply.find("data");
        if (it != reply.end()) {
            everyParser(*it);
            everyParser(Json::array({*it}));
        }
    }
    return 0;
}
