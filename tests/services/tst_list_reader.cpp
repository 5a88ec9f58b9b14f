// A reply's list read element by element as the reply is parsed gives what the whole document
// gives: the same reply map around the list, the same records, the same failures.
#include <QtTest>

#include "services/record_sink.h"
#include "services/list_reader.h"
#include "services/reply_reader.h"
#include "models/recharge_model.h"
#include "support/json_text.h"

using Failure = ApiReply::Failure;

namespace {

// What a reader made of a reply.
struct Outcome {
    // Set from whether ReplyReader produced a reply at all; when it is false every other field
    // keeps its default, so two undecodable reads still compare equal field by field.
    bool decodable = false;
    // In whole() the list inside this map is replaced by an empty array before it is compared, and
    // the test expects the streamed read's map to match it.
    Json map;
    Failure kind = Failure::None;
    bool maintenance = false;
    std::optional<QString> supportNumber;
    // A null, object or text at the path leaves this false, as does a path that cannot be reached.
    bool listed = false; // a list stood at the place looked at
    // The records, or nothing when one of them could not be read.
    std::optional<QList<RechargeModel>> records;
    // Filled only for paths other than "data", and only when every element of the list is a JSON
    // object.
    std::optional<QList<Json>> rows;
};

// Splits a dotted path into keys, so "data.transactions" gives {"data", "transactions"}; whole()
// and streamed() both build their path with it, so they always look in the same place.
std::vector<std::string> pathOf(const QString &path)
{
    std::vector<std::string> keys;
    for (const QString &key : path.split('.'))
        keys.push_back(key.toStdString());
    return keys;
}

// Walks the keys through nested objects and returns a pointer into the map, or nullptr as soon as
// a step is not an object or lacks the key. For "data.transactions" on {"data":[...]} it stops at
// the list and returns nullptr.
Json *placeIn(Json &map, const std::vector<std::string> &path)
{
    Json *at = &map;
    for (const std::string &key : path) {
        if (!at->is_object() || !at->contains(key))
            return nullptr;
        // The key was just checked with contains(), so operator[] finds the existing member and
        // adds nothing to the map.
        at = &(*at)[key];
    }
    return at;
}

// When there is no reply, only decodable is set, so kind, maintenance, supportNumber and map keep
// their defaults.
void takeRead(Outcome &out, ReplyReader::Read read)
{
    out.decodable = read.reply.has_value();
    if (!read.reply)
        return;
    out.kind = read.reply->failure();
    out.maintenance = read.maintenance;
    out.supportNumber = read.supportNumber;
    // takeMap() consumes the reply, so it has to come after failure() and the other reads from it.
    out.map = std::move(*read.reply).takeMap();
}

// The whole document, its list then read as the holder always read it.
Outcome whole(const Http::Response &response, const QString &path)
{
    // The reference reading: the whole body is parsed into one map first, and only then is the
    // list looked up and converted.
    Outcome out;
    takeRead(out, ReplyReader::read(response));
    // An undecodable reply is not searched, so listed stays false.
    Json *list = out.decodable ? placeIn(out.map, pathOf(path)) : nullptr;
    if (!list || !list->is_array())
        return out;
    out.listed = true;
    if (path == "data") {
        // parseList gives no list at all when any one record fails to convert, so a single bad
        // record empties records for the whole reply.
        out.records = Records::parseList<RechargeModel>(*list);
    } else {
        // A single non-object element, such as the 3 in [{"a":1},3], leaves rows empty. The
        // streamed sink's filter returns nullopt for that element, and the test expects the same
        // result from it.
        if (std::all_of(list->begin(), list->end(), [](const Json &row) { return row.is_object(); }))
            out.rows = QList<Json>(list->begin(), list->end());
    }
    *list = Json::array();
    return out;
}

// Reads the list while the body is being parsed: decodeStreamed hands each element at the path to
// the sink, and ReplyReader::read then works on the map that is left.
Outcome streamed(const Http::Response &response, const QString &path)
{
    Outcome out;
    if (path == "data") {
        // The held list starts empty, and each element is converted with RechargeModel::fromJson
        // as it arrives.
        auto sink = std::make_shared<RecordSink<RechargeModel>>(QList<RechargeModel>(),
                                                                [](Json &&item) { return RechargeModel::fromJson(item); });
        // The sink is filled during this call, so listed() and take() can only be asked
        // afterwards.
        takeRead(out, ReplyReader::read(response.status, ReplyReader::decodeStreamed(response, {pathOf(path), sink})));
        // Records are taken only when a list stood at the path, mirroring whole(), which leaves
        // records empty in that case.
        out.listed = sink->listed();
        if (out.listed)
            out.records = sink->take().records;
    } else {
        // Rejecting a non-object element by returning nullopt is how this read matches the all_of
        // check in whole().
        auto sink = std::make_shared<RecordSink<Json>>(QList<Json>(), [](Json &&row) -> std::optional<Json> {
            if (!row.is_object())
                return std::nullopt;
            return std::move(row);
        });
        takeRead(out, ReplyReader::read(response.status, ReplyReader::decodeStreamed(response, {pathOf(path), sink})));
        out.listed = sink->listed();
        if (out.listed)
            out.rows = sink->take().records;
    }
    return out;
}

// Wraps inner in depth pairs of brackets; nested(2) gives "[[1]]", and nested(100000) goes deeper
// than a recursive parse could follow on a normal stack.
QByteArray nested(int depth, const QByteArray &inner = "1")
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// A record with every field present, in the textual form used for money and dates; it is repeated
// in the rows so that full records sit next to sparse ones.
const QByteArray full = R"({"id":17,"phone_number":"0771234567","amount":"100.00","net_debit_amount":"97.50",)"
                        R"("commission_applied":"2.50","ref_no":"R-1","provider_ref_id":null,"provider":"DIA",)"
                        R"("provider_name":"Dialog","status":"success","created_at":"2025-01-15 10:00:00",)"
                        R"("processed_at":"2025-01-15 10:00:04","balance_before":"25000.00",)"
                        R"("balance_after":"24902.50","currency":"LKR"})";

// Takes a list's elements as they come; as members where they come so, when `members`.
class Elements final : public ReplyReader::ListSink {
public:
    // members chooses whether object elements are asked for as field lists through fields() or
    // arrive whole through item().
    explicit Elements(bool members) : m_members(members) {}
    Json items = Json::array();
    // Clears what was collected, so a read that starts over does not keep elements from the
    // earlier attempt.
    void restart() override { items = Json::array(); }
    void begin() override {}
    bool item(Json &&element) override
    {
        items.push_back(std::move(element));
        // Returning true asks the reader to go on with the next element.
        return true;
    }
    bool takesFields() const override { return m_members; }
    // Rebuilds the object from its members; with a name given twice, the later value overwrites
    // the earlier one in object[name].
    bool fields(const JsonFields &members) override
    {
        Json object = Json::object();
        members.forEach([&](const std::string &name, const Json &value) { object[name] = value; });
        items.push_back(std::move(object));
        return true;
    }

private:
    bool m_members;
};

} // namespace

class TestListReader : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a path, a status, a content type and a body; by default the helper uses
    // status 200, JSON and the path "data".
    void readsAsTheWholeDocumentReads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray json = "application/json";
        const auto row = [&](const char *name, const QByteArray &body, int status = 200, const QByteArray &type = "application/json",
                             const QString &path = "data") {
            QTest::newRow(name) << path << status << type << body;
        };
        // Leaves "data": open, so each row finishes the body with its own value and a closing
        // brace.
        const QByteArray ok = R"({"success":true,"message":"History","data":)";

        // The third record carries its id as the text "18", not as a number.
        row("full records", ok + "[" + full + "," + full + R"(,{"id":"18"}]})");
        row("empty list", ok + "[]}");
        row("list before the other keys", R"({"data":[{"id":1},{"id":2}],"success":true,"message":"later"})");
        row("data null", ok + "null}");
        row("data absent", R"({"success":true,"message":"none"})");
        row("data an object", ok + R"({"id":1}})");
        row("data a text", ok + R"("list"})");
        row("refused, with a list", R"({"success":false,"message":"Not now","data":[{"id":1}]})");
        row("success as text", R"({"success":"true","data":[{"id":1}]})");
        row("escapes and other scripts",
            ok + "[{\"id\":1,\"phone_number\":\"07\\u0037\\\"1\\\\\",\"provider_name\":\"ඩයලොග් \\ud83d\\ude00\","
                 "\"status\":\"ok\\n\"}]}");
        row("a key given twice in a record", ok + R"([{"id":1,"status":"failed","id":2}]})");
        // With a key given twice, both reads have to agree on which "data" counts, including
        // whether a list was seen at all.
        row("data given twice, list last", R"({"success":true,"data":{"id":1},"data":[{"id":2}]})");
        row("data given twice, object last", R"({"success":true,"data":[{"id":2}],"data":{"id":1}})");
        row("data given twice, two lists", R"({"success":true,"data":[{"id":1},{"id":2}],"data":[{"id":3}]})");
        // The list sits at data.data, not at data, so nothing is listed for the path "data".
        row("a list deeper down is not the list", ok + R"({"data":[{"id":1}]}})");

        // Records that fail: the whole list fails, the reply itself stands.
        row("wrong-typed text field", ok + R"([{"id":1},{"id":2,"phone_number":771234567},{"id":3}]})");
        row("wrong-typed first record", ok + R"([{"id":1,"status":["x"]}]})");
        row("an element not an object", ok + R"([{"id":1},2,{"id":3}]})");
        row("an element a list", ok + R"([[{"id":1}]]})");
        // The id overflows every 64-bit integer, and 1e308 is near the largest double; the readers
        // have to agree on whether the record still converts.
        row("a number past 64 bits", ok + R"([{"id":123456789012345678901234567890,"amount":1e308}]})");
        row("a negative zero and exponents", ok + R"([{"id":-0,"amount":-0.0,"balance_before":2.5E+3}]})");

        // Not JSON: a format failure, whatever was read before.
        row("truncated in a record", ok + "[{\"id\":1},{\"id\":2,\"phone_num");
        row("truncated after a record", ok + R"([{"id":1},)");
        row("truncated in a text", ok + "[{\"id\":1,\"status\":\"succ");
        row("truncated before the end", ok + R"([{"id":1}])");
        row("malformed: a missing comma", ok + R"([{"id":1}{"id":2}]})");
        row("malformed: a trailing comma", ok + R"([{"id":1},]})");
        row("malformed: text after the end", ok + R"([{"id":1}]} x)");
        row("malformed: a comment", ok + R"([/* one */{"id":1}]})");
        row("malformed: a raw line break in a text", ok + "[{\"id\":1,\"status\":\"a\nb\"}]}");
        // 1e999 is beyond the range of a double; per the section heading it counts as not JSON,
        // even though it lies inside the list.
        row("1e999", ok + R"([{"id":1,"amount":1e999}]})");
        row("1e999 outside the list", R"({"success":true,"total":1e999,"data":[{"id":1}]})");
        row("NaN", ok + R"([{"id":1,"amount":NaN}]})");
        row("Infinity", ok + R"([{"id":1,"amount":Infinity}]})");
        row("an unpaired surrogate escape", ok + "[{\"id\":1,\"status\":\"\\ud800\"}]}");
        row("not UTF-8", ok + "[{\"id\":1,\"status\":\"\xC3\x28\"}]}");
        row("empty body", "");
        row("white space alone", " \n ");

        // Deep nesting, in a record, around the reply and in a key beside the list (kept in the
        // map, which is compared by writing it: less deep there).
        row("deep nesting in a record", ok + "[{\"id\":1,\"x\":" + nested(100000) + "}]}");
        row("deep nesting as an element", ok + "[" + nested(100000) + "]}");
        // Kept at 2000 because this array stays in the map, and the map is compared by dumping it.
        row("deep nesting beside the list", R"({"success":true,"deep":)" + nested(2000) + R"(,"data":[{"id":1}]})");
        row("deep nesting left open", ok + "[{\"id\":1,\"x\":" + QByteArray(100000, '[') + "}]}");

        row("a byte order mark", "\xEF\xBB\xBF" + ok + R"([{"id":1}]})");
        row("a byte order mark in the middle", ok + "\xEF\xBB\xBF" + R"([{"id":1}]})");
        // The charset header names Latin-1 while the byte 0xE9 alone is not valid UTF-8; both
        // readers have to treat it the same way.
        row("Latin-1 text", ok + "[{\"id\":1,\"provider_name\":\"Caf\xE9\"}]}", 200, "application/json; charset=iso-8859-1");
        row("not an object: a list", R"([{"id":1},{"id":2}])");
        row("not an object: a deep list", nested(100000));
        row("not an object: a text", R"("data")");

        // Other statuses read the same way; a maintenance refusal names its number.
        row("status 404 with a list and success", ok + R"([{"id":1}]})", 404);
        row("status 500 page", "<html><body>Server down</body></html>", 500, "text/html");
        row("status 500, not JSON past a list", ok + R"([{"id":1}] oops)", 500);
        // The maintenance case puts its support number in an object under data, so there is no
        // list at the path.
        row("status 403 maintenance", R"({"success":false,"message":"Under maintenance","data":{"whatsapp_support":94771234567}})",
            403);
        row("status 403 maintenance with a list",
            R"({"success":false,"message":"Service disabled","data":[{"whatsapp_support":1}]})", 403);
        row("status 502, not UTF-8", "\xC3\x28", 502);

        // The earnings' rows sit one level down.
        const QString rows = "data.transactions";
        // Leaves transactions open inside data; each row closes it with "]}}" or, as in the
        // duplicate cases, with something after it.
        const QByteArray earnings = R"({"success":true,"data":{"total_earnings":"12.50","transactions":)";
        row("rows", earnings + R"([{"a":1},{"b":[1,2]}]}})", 200, json, rows);
        row("rows, not all objects", earnings + R"([{"a":1},3]}})", 200, json, rows);
        row("rows, data given twice", earnings + R"([{"a":1}]},"data":{"total_earnings":1}})", 200, json, rows);
        row("rows, transactions given twice", earnings + R"([{"a":1}],"transactions":[{"b":2}]}})", 200, json, rows);
        // Here data is a list, so data.transactions cannot be reached and nothing is listed.
        row("rows, data a list", R"({"success":true,"data":[{"transactions":[{"a":1}]}]})", 200, json, rows);
        row("rows, truncated", earnings + R"([{"a":1},{"b")", 200, json, rows);
        row("rows, 1e999 beside them", R"({"success":true,"data":{"total_earnings":1e999,"transactions":[]}})", 200,
            json, rows);
    }

    // The same response goes through both readers, and every part of the outcome is compared, the
    // failure cases included.
    void readsAsTheWholeDocumentReads()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        const Http::Response response{status, contentType, body};
        const Outcome expected = whole(response, path);
        const Outcome got = streamed(response, path);
        QCOMPARE(got.decodable, expected.decodable);
        // The maps are compared by their dumped text.
        QCOMPARE(dump(got.map), dump(expected.map));
        QCOMPARE(got.kind, expected.kind);
        QCOMPARE(got.maintenance, expected.maintenance);
        QCOMPARE(got.supportNumber, expected.supportNumber);
        QCOMPARE(got.listed, expected.listed);
        QCOMPARE(got.records.has_value(), expected.records.has_value());
        // has_value() was compared just above, so got.records is filled whenever expected.records
        // is.
        if (expected.records)
            QVERIFY(*got.records == *expected.records);
        QCOMPARE(got.rows.has_value(), expected.rows.has_value());
        if (expected.rows)
            QVERIFY(*got.rows == *expected.rows);
    }

    // Read against the list held: an unchanged list gives the held one back (nothing built
    // twice); any change gives exactly the records of the reply.
    void readsAgainstTheListHeld_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("same");
        QTest::newRow("unchanged") << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << true;
        QTest::newRow("first changed") << QByteArray(R"([{"id":9},{"id":2},{"id":3}])") << false;
        QTest::newRow("last changed") << QByteArray(R"([{"id":1},{"id":2},{"id":9}])") << false;
        QTest::newRow("one more") << QByteArray(R"([{"id":1},{"id":2},{"id":3},{"id":4}])") << false;
        QTest::newRow("one fewer") << QByteArray(R"([{"id":1},{"id":2}])") << false;
        QTest::newRow("empty") << QByteArray("[]") << false;
        // The first three records match the held ones, but the fourth cannot be read, so no
        // records come back and same is false.
        QTest::newRow("unchanged, then a bad record") << QByteArray(R"([{"id":1},{"id":2},{"id":3},{"id":[]}])")
                                                      << false;
    }

    void readsAgainstTheListHeld()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, same);
        // Dereferenced at once: these three records always convert.
        const QList<RechargeModel> held = *Records::parseList<RechargeModel>(json(R"([{"id":1},{"id":2},{"id":3}])"));
        auto sink = std::make_shared<RecordSink<RechargeModel>>(held, [](Json &&item) { return RechargeModel::fromJson(item); });
        const QByteArray body = R"({"success":true,"data":)" + list + "}";
        // Parses raw bytes rather than a response; the list at "data" goes to the sink, which
        // holds the three records from the start.
        const Json map = ReplyReader::parseStreamed(body.constBegin(), body.constEnd(), {{"data"}, sink});
        QVERIFY(map.is_object());
        const RecordSink<RechargeModel>::Taken read = sink->take();
        // The reference is a plain parse of the list text on its own, with no held list.
        const auto expected = Records::parseList<RechargeModel>(json(QString::fromUtf8(list)));
        QCOMPARE(read.records.has_value(), expected.has_value());
        QCOMPARE(read.same, same);
        if (!expected)
            return;
        QVERIFY(*read.records == *expected);
        // When same, the records returned are the held list itself, sharing its data; otherwise
        // they are built anew.
        QCOMPARE(read.records->isSharedWith(held), same);
    }

    // A text read where it lies (a cache file's block) is a list exactly when nlohmann's
    // parser finds one, with the same elements: texts and their escapes, UTF-8 at the edges of
    // its ranges, numbers at the edges of theirs, literals, structure, blanks and byte order
    // marks, and nesting deeper than any stack.
    void aBlockReadsAsTheParserReadsIt_data()
    {
        // The rows cover strings, escapes, UTF-8 edge bytes, number limits, literals, structure,
        // NUL bytes, byte order marks and nesting of 5000 and 200000 brackets.
        QTest::addColumn<QByteArray>("text");
        const std::pair<const char *, QByteArray> rows[] = {
            {"escapes", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u20AC\"]"},
            {"a surrogate pair", "[\"\\ud83d\\ude00\"]"},
            {"a lone high surrogate", "[\"\\ud83d\"]"},
            {"a lone low surrogate", "[\"\\ude00\"]"},
            {"a high surrogate, then no low one", "[\"\\ud83d\\u0041\"]"},
            {"a bad hex digit", "[\"\\u00G0\"]"},
            {"a short escape at the end", "[\"\\u00"},
            {"an unknown escape", "[\"a\\x\"]"},
            {"an escaped NUL", "[\"a\\u0000b\"]"},
            {"a raw tab", "[\"a\tb\"]"},
            {"a raw DEL", "[\"a\x7F\"]"},
            {"UTF-8 of two bytes", "[\"\xC2\x80\xDF\xBF\"]"},
            {"an overlong lead", "[\"\xC1\xBF\"]"},
            {"E0 below its range", "[\"\xE0\x9F\x80\"]"},
            {"E0 in range", "[\"\xE0\xA0\x80\"]"},
            {"ED into the surrogates", "[\"\xED\xA0\x80\"]"},
            {"ED below them", "[\"\xED\x9F\xBF\"]"},
            {"F0 below its range", "[\"\xF0\x8F\xBF\xBF\"]"},
            {"F0 in range", "[\"\xF0\x90\x80\x80\"]"},
            {"F4 past U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
            {"F4 at U+10FFFF", "[\"\xF4\x8F\xBF\xBF\"]"},
            {"F5", "[\"\xF5\x80\x80\x80\"]"},
            {"a sequence cut by the quote", "[\"\xE2\x82\"]"},
            {"a sequence cut by the end", "[\"\xE2\x82"},
            {"a stray continuation byte", "[\"\x80\"]"},
            {"numbers", "[0,-0,1.5,-1.5e10,1E+2,1e-2,0.1e1,-0.0,1.7976931348623157e308]"},
            {"whole numbers at the edge of 64 bits",
             "[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,"
             "123456789012345678901234567890]"},
            {"a real too large", "[1e400]"},
            {"a negative real too large", "[-1e400]"},
            {"a real too small", "[1e-400,-2e-330]"},
            {"a leading zero", "[01]"},
            {"a point without digits", "[1.]"},
            {"a point first", "[.5]"},
            {"a minus alone", "[-]"},
            {"an exponent without digits", "[1e+]"},
            {"a plus sign", "[+1]"},
            {"literals", "[true,false,null]"},
            {"a literal cut short", "[tru]"},
            {"a literal run on", "[nulll]"},
            {"a literal in capitals", "[True]"},
            {"objects", "[{},{\"a\":[]},{\"a\":1,\"a\":2,\"b\":{\"c\":null}}]"},
            {"a key without a value", "[{\"a\"}]"},
            {"a trailing comma in an object", "[{\"a\":1,}]"},
            {"a number for a key", "[{1:2}]"},
            {"two values without a comma", "[1 2]"},
            {"a closer too many", "[1]]"},
            {"a closer of the other kind", "[1}"},
            {"blanks everywhere", " \t\r\n[ 1 ,\n{ \"a\" : 2 } ] \n"},
            {"a NUL after the list", QByteArray("[1]\0", 4)},
            {"a NUL, then anything", QByteArray("[1] \0x", 6)},
            {"a NUL inside the list", QByteArray("[1,\0]", 5)},
            {"a NUL in a text", QByteArray("[\"a\0\"]", 6)},
            {"a byte order mark", "\xEF\xBB\xBF[1]"},
            {"a byte order mark cut short", "\xEF\xBB[1]"},
            {"a byte order mark alone", "\xEF\xBB\xBF"},
            {"a byte order mark inside", "[\xEF\xBB\xBF" "1]"},
            {"a comment", "/*c*/[1]"},
            {"nothing", ""},
            {"blanks only", " \n "},
            {"an object, not a list", "{\"a\":[1]}"},
            {"a number, not a list", "5"},
            {"deep and closed", QByteArray(5000, '[') + QByteArray(5000, ']')},
            {"deep and open", QByteArray(200000, '[')},
        };
        for (const auto &[name, text] : rows)
            QTest::newRow(name) << text;
    }
    void aBlockReadsAsTheParserReadsIt()
    {
        QFETCH(QByteArray, text);
        // nlohmann's parse with no callback and exceptions turned off returns a discarded value
        // instead of throwing on bad input.
        const Json whole = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        // A list is expected only when the whole text parses and its top level is an array; an
        // object holding an array does not count.
        const bool list = !whole.is_discarded() && whole.is_array();
        // Each text is read both ways, with objects delivered whole and as field lists, and both
        // have to give the same elements.
        for (const bool members : {false, true}) {
            Elements read(members);
            // streamList's result has to say "list" exactly when the parser found one; the
            // elements are compared only in that case.
            QCOMPARE(ReplyReader::streamList(text.constData(), text.constData() + text.size(), read), list);
            if (list)
                QVERIFY(read.items == whole);
        }
    }

    // A long list, read in pieces, comes out whole and in order.
    void aLongListKeepsItsOrder()
    {
        QByteArray body = R"({"success":true,"data":[)";
        // 30000 records give a body long enough to be read in many pieces.
        constexpr int count = 30000;
        for (int i = 0; i < count; ++i)
            body += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i + 1) + '}';
        body += "]}";
        const Http::Response response{200, "application/json", body};
        const Outcome expected = whole(response, "data");
        const Outcome got = streamed(response, "data");
        // Both reads have to yield records before their sizes and contents are compared.
        QVERIFY(got.records && expected.records);
        QCOMPARE(got.records->size(), count);
        QVERIFY(*got.records == *expected.records);
    }
};

QTEST_GUILESS_MAIN(TestListReader)
#include "tst_list_reader.moc"
