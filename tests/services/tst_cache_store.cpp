/*
 * Tests that cache entries written through StorageService end up as JSON files in a cache folder,
 * with copies in a secure store. The tests read those entries back as lists or objects, record by
 * record, or ahead of their reader. Each test builds a fresh StorageSandbox, seeds files, secure
 * values or preferences directly, then runs the asynchronous service calls to completion with
 * QCoro::waitFor. It then checks the sandbox's files, secure values and call log. Data-driven
 * tests pair a _data slot that fills QTest rows with a slot that fetches one row per run. The
 * helpers below render optional results as comparable text and compute what parsing a whole file
 * would give, so streamed reads can be checked against it.
 */
#include "models/parse_rules.h"
#include "models/recharge_model.h"
#include "services/cache_store.h"
#include "services/storage_service.h"
#include "support/memory_secure_store.h"
#include "support/storage_sandbox.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// The cache files and their secure copies, through StorageService.
namespace {

// Expected text for an absent result; cachedRecords also uses it to mean that no file is written
// at all.
const QString kNothing = QStringLiteral("<nothing>");

// Turns optional results into strings so QCOMPARE can compare them and print the difference when a
// check fails.
QString show(const std::optional<QString> &v) { return v ? *v : kNothing; }
// dump() writes compact JSON, so expected strings must carry no spaces: an object with a equal to
// 1 is shown as {"a":1}.
QString show(const std::optional<Json> &v) { return v ? QString::fromStdString(v->dump()) : kNothing; }

// A minimal record type for the generic cacheData and getCachedRecords paths. With hasJson false,
// toJson gives a null Json, which the store must refuse as an item.
struct Record {
    int id;
    bool hasJson = true;
    Json toJson() const { return hasJson ? Json{{"id", id}} : Json(); }
    // Reads back an object with an integer id; anything else fails.
    static std::optional<Record> fromJson(const Json &item)
    {
        // Only an integer id is accepted: {"id":"x"} or {"id":1.5} give nothing, and that makes
        // the whole list fail in cachedRecords.
        if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer())
            return std::nullopt;
        return Record{item["id"].get<int>()};
    }
    // Defaulted equality compares id and hasJson. Records read back always carry hasJson true.
    bool operator==(const Record &) const = default;
};

// A recharge's written form, as the cache holds it.
QByteArray rechargeText(int id, const QString &detail = {})
{
    // The phone number is padded to five digits, so id 2 gives 0771200002 and amount gives 102.0.
    // The text substitutions in cachedListReadsAsTheWholeFile_data search for exactly these
    // written values.
    RechargeModel record{.id = id, .phoneNo = QStringLiteral("07712%1").arg(id, 5, 10, QChar('0')),
                         .amount = 100.0 + id, .status = QStringLiteral("success"),
                         .createdTime = QStringLiteral("2025-01-15T10:00:00"),
                         .openingBalance = 25000.0, .closingBalance = 24900.0};
    // The detail lets a test put commas, brackets and quotes inside a record's text, so any cut
    // that ignores strings would split the record wrongly.
    record.operatorTransactionDetail = detail;
    return QByteArray::fromStdString(record.toJson().dump());
}

// A list read back: whether it counts as present, and its records (nothing: one fails).
struct ReadBack {
    // True only when the text parses as a JSON array, even if its records then fail.
    bool present = false;
    std::optional<QList<RechargeModel>> records;
};

// The file parsed whole, then read record by record.
ReadBack wholeFile(const QByteArray &text)
{
    // With a null callback and exceptions off, bad input gives a discarded value instead of
    // throwing. Text after the value also counts as bad input.
    const Json whole = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    // An object, a number or unparsable text all count as no entry.
    if (whole.is_discarded() || !whole.is_array())
        return {};
    // Whatever parseList gives for the array becomes the records, including its refusal when one
    // item fails.
    return {true, Records::parseList<RechargeModel>(whole)};
}

} // namespace

// QtTest runs each private slot as a test, calling a slot's _data companion first to supply its
// rows.
class TestCacheStore : public QObject {
    Q_OBJECT
private slots:
    // getCachedData answers only for a stored list and getCachedMapData only for a stored object.
    // Anything else gives neither.
    void cacheKindChecks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("secureOnly");
        QTest::addColumn<QString>("asList");
        QTest::addColumn<QString>("asObject");
        QTest::newRow("object") << R"({"a":1})" << false << kNothing << R"({"a":1})";
        QTest::newRow("list") << R"([{"a":1}])" << false << R"([{"a":1}])" << kNothing;
        QTest::newRow("empty list") << "[]" << false << "[]" << kNothing;
        // A list is accepted whatever its items are; items are not checked to be objects.
        QTest::newRow("list of values") << "[1,\"x\",null]" << false << "[1,\"x\",null]" << kNothing;
        QTest::newRow("number") << "5" << false << kNothing << kNothing;
        QTest::newRow("not json") << "[{\"a\":" << false << kNothing << kNothing;
        // A valid object followed by stray text is refused as a whole, not read up to the object's
        // end.
        QTest::newRow("trailing text") << "{} x" << false << kNothing << kNothing;
        // The text sits only in the secure store, under the entry name with a cache_ prefix, and
        // no file exists for it.
        QTest::newRow("object, mirror only") << R"({"b":2})" << true << kNothing << R"({"b":2})";
        QTest::newRow("list, mirror only") << R"([{"b":2}])" << true << R"([{"b":2}])" << kNothing;
    }
    void cacheKindChecks()
    {
        QFETCH(QString, stored);
        QFETCH(bool, secureOnly);
        QFETCH(QString, asList);
        QFETCH(QString, asObject);
        // A new sandbox per row, so no files or secure values carry over between rows.
        StorageSandbox box;
        if (secureOnly)
            box.setSecured("cache_banners", stored);
        else
            box.setCacheFile("banners", stored);
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("banners"))), asList);
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedMapData("banners"))), asObject);
        // Whatever it holds, a mirror-only entry is copied back as it is.
        QCOMPARE(box.cacheFile("banners"), stored);
    }

    // Quotes, escapes, newlines, non-ASCII text, empty strings and nested values must come back
    // byte for byte, both from the file and from the secure copy alone.
    void cacheKeepsTextIntact()
    {
        StorageSandbox box;
        Json first = {{"name", "\u0DBB\u0DD4. 1,000 = \"top up\"; #1"},
                      {"note", "line1\nline2\\path"}, {"amount", 500.0}};
        Json second = {{"name", "  spaced  "}, {"empty", ""},
                       {"nested", {{"list", {1, 2.5, nullptr, true}}}}};
        const Json items = Json::array({first, second});
        QVERIFY(QCoro::waitFor(box.storage().cacheData("providers", items)).ok());
        // The expectation is the compact dump of the same value, so 500.0 and 2.5 must be written
        // back the same way they dump here.
        const QString text = QString::fromStdString(items.dump());
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("providers"))), text);
        // The same through the mirror alone.
        QVERIFY(QFile::remove(box.cacheFolder() + "/providers.json"));
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("providers"))), text);
        // Reading from the copy restores the file with the same text.
        QCOMPARE(show(box.cacheFile("providers")), text);
    }

    // A vector of records is cached as the array of each record's toJson.
    void cacheRecordsThroughTheirJson()
    {
        StorageSandbox box;
        const std::vector<Record> records = {{1}, {2}};
        QVERIFY(QCoro::waitFor(box.storage().cacheData("complaints", records)).ok());
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("complaints"))),
                 QString(R"([{"id":1},{"id":2}])"));
    }

    // A list is read back record by record: absent and malformed texts count as no entry, a
    // record that does not read fails the list; a long one (read on the worker) comes back whole.
    void cachedRecords_data()
    {
        // The stored text is written as the file only; it has no secure copy.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("records"); // -1: the list fails
        QTest::newRow("absent") << kNothing << false << 0;
        QTest::newRow("empty list") << "[]" << true << 0;
        QTest::newRow("two records") << R"([{"id":1},{"id":2}])" << true << 2;
        QTest::newRow("an item fails") << R"([{"id":1},{"id":"x"},{"id":3}])" << true << -1;
        // A cut text is absent even though an item fails before the cut. A parse failure outranks
        // a record failure.
        QTest::newRow("an item fails, the text is cut later") << R"([{"id":1},{"id":"x"},{"id":)" << false << 0;
        QTest::newRow("not a list") << R"({"id":1})" << false << 0;
        QTest::newRow("not json") << "[{\"id\":1}" << false << 0;
        // Ids 1 to 40000, comma-separated, so the text runs far past the size at which reads move
        // to the worker.
        QString longList = "[";
        for (int i = 0; i < 40000; ++i)
            longList += (i ? ",{\"id\":" : "{\"id\":") + QString::number(i + 1) + '}';
        longList += ']';
        // Guards the premise that the long row really takes the worker path.
        QVERIFY(longList.size() > StorageService::awayReadSize);
        QTest::newRow("long list") << longList << true << 40000;
        // Read in slices: a failing record or a bad item in any slice counts.
        QString failingLate = longList;
        // The id becomes a string near the end, so only a late slice holds the failing record.
        failingLate.replace("{\"id\":39000}", "{\"id\":\"x\"}");
        QTest::newRow("long list, a record fails near the end") << failingLate << true << -1;
        QString badAfterFailing = failingLate;
        // Invalid JSON after the failing record must still turn the result into absent, so every
        // slice is parsed to the end.
        badAfterFailing.replace("{\"id\":39990}", "{\"id\":tru}");
        QTest::newRow("long list, bad JSON after a failing record") << badAfterFailing << false << 0;
        QString badEarly = longList;
        // A trailing comma inside the fifth object makes the whole text invalid in the first
        // slice.
        badEarly.replace("{\"id\":5}", "{\"id\":5,}");
        QTest::newRow("long list, bad JSON early") << badEarly << false << 0;
    }
    void cachedRecords()
    {
        QFETCH(QString, stored);
        QFETCH(bool, present);
        QFETCH(int, records);
        StorageSandbox box;
        // The kNothing row writes no file, to test a missing entry.
        if (stored != kNothing)
            box.setCacheFile("complaints", stored);
        const CachedRecords<Record> read = QCoro::waitFor(box.storage().getCachedRecords<Record>("complaints"));
        QCOMPARE(read.present, present);
        // Records exist only for a present list with no failing item, which is what the -1 marker
        // encodes.
        QCOMPARE(read.records.has_value(), present && records >= 0);
        if (read.records) {
            QCOMPARE(read.records->size(), records);
            for (int i = 0; i < records; ++i)
                QCOMPARE(read.records->at(i).id, i + 1);
        }
    }

    // A cached list is streamed from its file straight into records: whatever the file holds,
    // the records the whole file gives, or the same refusal. Each text also comes long (read
    // on the worker, in pieces and in slices cut at its commas): many records first, their
    // texts holding commas, brackets and quotes, or blanks before a text that is no list.
    void cachedListReadsAsTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Records 1 and 2; each variant below is made from one of them by a text substitution.
        const QByteArray a = rechargeText(1), b = rechargeText(2);
        QByteArray wrongType = b;
        // phone_number becomes an array, a type the record cannot read.
        wrongType.replace("\"phone_number\":\"0771200002\"", "\"phone_number\":[1]");
        QVERIFY(wrongType != b);
        // Values a record reads by its own rules: texts standing for numbers, nulls for absent,
        // nested values read as their text form or passed over, a key given twice.
        const auto changed = [](QByteArray text, const QByteArray &from, const QByteArray &to) {
            // Returns a marker instead of the input when the pattern is not found. The check after
            // the list then fails loudly if the written form changes, rather than testing an
            // unchanged record.
            const QByteArray before = text;
            text.replace(from, to);
            return text != before ? text : QByteArray("changed nothing");
        };
        // id as a padded string and amount as a string.
        const QByteArray numbersAsText = changed(changed(a, "\"id\":1,", "\"id\":\" 1 \","), "\"amount\":101.0", "\"amount\":\"101.5\"");
        const QByteArray nulls = changed(changed(b, "\"status\":\"success\"", "\"status\":null"), "\"balance_before\":25000.0", "\"balance_before\":null");
        const QByteArray nestedAsText = changed(a, "\"id\":1,", "\"id\":{\"n\":[1,{}]},");
        const QByteArray nestedPassedOver = changed(b, "\"amount\"", "\"extra\":[[],{\"a\":null}],\"amount\"");
        // id appears as 5 and then as 1, and phone_number is given a number between them.
        const QByteArray keyTwice = changed(a, "{\"id\":1,", "{\"id\":5,\"phone_number\":7,\"id\":1,");
        const QByteArray nestedThenScalar = changed(b, "{\"id\":2,", "{\"phone_number\":{\"x\":[1]},\"id\":2,");
        // Relies on currency being written as LKR; the marker check catches the case where it is
        // not.
        const QByteArray scalarThenNested = changed(b, "\"currency\":\"LKR\"", "\"currency\":\"LKR\",\"phone_number\":{}");
        // An object among the members, with members after it: they all stay the element's.
        const QByteArray objectAmongMembers = changed(a, "\"amount\"", "\"extra\":{\"a\":1,\"b\":{\"c\":[2]}},\"amount\"");
        for (const QByteArray &record : {numbersAsText, nulls, nestedAsText, nestedPassedOver, keyTwice, nestedThenScalar,
                                         scalarThenNested, objectAmongMembers})
            QVERIFY(record != "changed nothing");
        // No outcome is hard-coded: each row's expectation comes from wholeFile, so the streamed
        // read must agree with a whole-file parse on every row, good or bad.
        const std::pair<const char *, QByteArray> rows[] = {
            {"numbers as text", '[' + numbersAsText + ']'},
            {"nulls", '[' + nulls + ']'},
            {"a nested value read as text", '[' + nestedAsText + ']'},
            {"a nested value passed over", '[' + nestedPassedOver + ']'},
            {"an object among the members", '[' + objectAmongMembers + ',' + b + ']'},
            {"a key given twice", '[' + keyTwice + ',' + nestedThenScalar + ']'},
            {"a key given twice, last nested", '[' + a + ',' + scalarThenNested + ']'},
            {"kinds changing from record to record", '[' + numbersAsText + ',' + a + ',' + nulls + ',' + b + ','
                                                         + nestedAsText + ',' + a + ']'},
            {"well formed", '[' + a + ',' + b + ']'},
            {"empty list", "[]"},
            {"blanks around", " \n[ " + a + " ,\t" + b + " ]\r\n"},
            {"byte order mark", "\xEF\xBB\xBF[" + a + ']'},
            {"cut short", '[' + a + ',' + b.left(b.size() / 2)},
            {"unclosed list", '[' + a},
            {"trailing comma", '[' + a + ",]"},
            {"two commas", '[' + a + ",," + b + ']'},
            {"text after the list", '[' + a + "] x"},
            {"garbage", QByteArray("\x01\xFFgarbage{\"", 12)},
            {"bad UTF-8 in a text", '[' + a + ",\"\xC3\x28\"]"},
            {"a record of the wrong type", '[' + a + ',' + wrongType + ']'},
            {"an item that is no record", '[' + a + ",7]"},
            {"a record of the wrong type, then bad JSON", '[' + wrongType + ",{\"id\":tru}]"},
            {"a list in an object", "{\"data\":[" + a + "]}"},
            {"a number", "5"},
            {"a 0-byte file", ""},
        };
        // Filler records are appended until they exceed two slices plus the worker threshold. The
        // long form of each row therefore spans several slices on the worker.
        QByteArray many;
        for (int i = 0; many.size() <= 2 * CacheStore::sliceSize + CacheStore::awayReadSize; ++i)
            many += rechargeText(100 + i, QStringLiteral("\"},{\"id\":%1,[\\\"]").arg(i)) + ',';
        for (const auto &[name, text] : rows) {
            QTest::newRow(name) << text;
            QByteArray longText = text;
            // Where the text has no bracket, its long form is blanks before it (twice the
            // threshold), so the refusal also happens on the worker.
            const qsizetype open = text.indexOf('[');
            if (open < 0)
                longText.prepend(QByteArray(2 * CacheStore::awayReadSize, ' '));
            else
                longText.insert(open + 1, text.mid(open + 1).startsWith(']') ? many.chopped(1) : many);
            QTest::newRow(qPrintable(QStringLiteral("%1, long").arg(QLatin1String(name)))) << longText;
        }
    }
    void cachedListReadsAsTheWholeFile()
    {
        QFETCH(QByteArray, text);
        // The file is written directly, so no secure copy exists and only the file's content
        // decides the result.
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QVERIFY(QDir().mkpath(box.cacheFolder()));
        QFile file(box.cacheFolder() + "/rechargeHistory.json");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        // The reference result for this text, from parsing it whole.
        const ReadBack expected = wholeFile(text);
        const CachedRecords<RechargeModel> read =
            QCoro::waitFor(box.storage().getCachedRecords<RechargeModel>("rechargeHistory"));
        QCOMPARE(read.present, expected.present);
        QCOMPARE(read.records.has_value(), expected.records.has_value());
        if (expected.records) {
            QCOMPARE(read.records->size(), expected.records->size());
            QVERIFY(*read.records == *expected.records);
        }
        // Read ahead of its reader, as at start (a long file on the worker's own threads).
        box.storage().readCacheAhead<RechargeModel>("rechargeHistory");
        const CachedRecords<RechargeModel> ahead =
            QCoro::waitFor(box.storage().getCachedRecords<RechargeModel>("rechargeHistory"));
        QCOMPARE(ahead.present, expected.present);
        QCOMPARE(ahead.records.has_value(), expected.records.has_value());
        if (expected.records)
            QVERIFY(*ahead.records == *expected.records);
    }

    // A read begun ahead is taken only for the entry it read: one written, replaced or removed
    // meanwhile is read again, and a reader holding a list or reading another record type
    // reads for itself.
    void readAheadTakenOnlyForItsEntry()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        const StorageService storage = box.storage();
        // The lists differ in length and amount, so a list read from the wrong moment cannot pass
        // as the right one.
        const auto listOf = [](int count, double amount) {
            QList<RechargeModel> list;
            for (int i = 0; i < count; ++i) {
                // Each record comes from its written text, so it equals what a later read of the
                // file gives.
                RechargeModel record = *RechargeModel::fromJson(Json::parse(rechargeText(i + 1).toStdString()));
                record.amount = amount;
                list.append(record);
            }
            return list;
        };
        // 3000 and 3100 records, so both lists are long enough to be written and read on the
        // worker.
        const QList<RechargeModel> first = listOf(3000, 1), second = listOf(3100, 2);
        const auto write = [&](const QList<RechargeModel> &list) {
            return QCoro::waitFor(storage.cacheData("rechargeHistory", list)).ok();
        };
        const auto read = [&](QList<RechargeModel> held = {}) {
            return QCoro::waitFor(storage.getCachedRecords<RechargeModel>("rechargeHistory", held));
        };
        QVERIFY(write(first));

        // The read ahead covers the first list, but the write that follows means the reader must
        // get the second.
        storage.readCacheAhead<RechargeModel>("rechargeHistory");
        QVERIFY(write(second));
        CachedRecords<RechargeModel> got = read();
        QVERIFY(got.present && got.records && *got.records == second);

        // Replaced on the disk behind the store's back.
        QVERIFY(write(first));
        storage.readCacheAhead<RechargeModel>("rechargeHistory");
        const QString path = box.cacheFolder() + "/rechargeHistory.json";
        // 1500 records written to a side file and renamed over the entry, without going through
        // the store.
        QByteArray text = "[";
        for (int i = 0; i < 1500; ++i)
            text += (i ? "," : "") + rechargeText(i + 1);
        // Long enough that the read of the replaced file also runs on the worker.
        QVERIFY(text.size() > CacheStore::awayReadSize);
        {
            QFile file(path + ".new");
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text + ']') == text.size() + 1);
        }
        QVERIFY(QFile::remove(path) && QFile::rename(path + ".new", path));
        got = read();
        QVERIFY(got.present && got.records);
        QCOMPARE(got.records->size(), 1500);

        // The file is removed after the read ahead has begun, so the read must report no entry
        // rather than the earlier list.
        storage.readCacheAhead<RechargeModel>("rechargeHistory");
        QVERIFY(QFile::remove(path));
        got = read();
        QVERIFY(!got.present);

        QVERIFY(write(first));
        storage.readCacheAhead<RechargeModel>("rechargeHistory");
        // When the held list equals the file, the held list itself comes back, sharing its data.
        got = read(first);
        QVERIFY(got.present && got.records && got.records->isSharedWith(first));

        storage.readCacheAhead<RechargeModel>("rechargeHistory");
        // The read ahead is for RechargeModel, so this Record read does its own parse. It reads
        // the 3000 integer ids.
        const CachedRecords<Record> other = QCoro::waitFor(storage.getCachedRecords<Record>("rechargeHistory"));
        QVERIFY(other.present && other.records);
        QCOMPARE(other.records->size(), 3000);
        // Taken once: the next read is a read of its own.
        got = read();
        QVERIFY(got.present && got.records && *got.records == first);
    }

    // A list read against the list held, unchanged, gives the held one back; a changed one
    // gives what the file holds.
    void cachedListAgainstTheListHeld_data()
    {
        QTest::addColumn<int>("count");
        // 3 records stay on the calling thread; 3000 exceed the worker threshold, which the size
        // check below confirms.
        QTest::newRow("short") << 3;
        QTest::newRow("long, read on the worker") << 3000;
    }
    void cachedListAgainstTheListHeld()
    {
        QFETCH(int, count);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QList<RechargeModel> held;
        for (int i = 0; i < count; ++i)
            held.append(*RechargeModel::fromJson(Json::parse(rechargeText(i + 1).toStdString())));
        QVERIFY(QCoro::waitFor(box.storage().cacheData("rechargeHistory", held)).ok());
        QVERIFY(QFileInfo(box.cacheFolder() + "/rechargeHistory.json").size() > (count > 100 ? CacheStore::awayReadSize : 0));
        CachedRecords<RechargeModel> read =
            QCoro::waitFor(box.storage().getCachedRecords<RechargeModel>("rechargeHistory", held));
        QVERIFY(read.present && read.records);
        // Shared data means the held list came back instead of a newly built copy.
        QVERIFY(read.records->isSharedWith(held));

        QList<RechargeModel> other = held;
        // Indexing detaches the copy, so only the new list has the raised amount, and it no longer
        // matches the file.
        other[count - 1].amount += 1;
        read = QCoro::waitFor(box.storage().getCachedRecords<RechargeModel>("rechargeHistory", other));
        QVERIFY(read.present && read.records);
        QVERIFY(!read.records->isSharedWith(other));
        // The reply is the file's content, which still equals the original held list.
        QVERIFY(*read.records == held);
    }

    // Every row is a write that must be refused and leave the previous entry untouched.
    void cacheItemWithoutJsonLeavesEntry_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("number item") << 0;
        QTest::newRow("null item") << 1;
        QTest::newRow("not a list") << 2;
        QTest::newRow("record without json") << 3;
        // A real JSON cannot write would come back as null, so absent, after a restart.
        QTest::newRow("infinite amount") << 4;
        QTest::newRow("NaN deep inside") << 5;
        QTest::newRow("object with an infinite amount") << 6;
    }
    void cacheItemWithoutJsonLeavesEntry()
    {
        QFETCH(int, which);
        StorageSandbox box;
        // The entry each refused write must leave as it was.
        const Json before = Json::parse(R"([{"id":9}])");
        QVERIFY(QCoro::waitFor(box.storage().cacheData("fundHistory", before)).ok());
        StorageStatus status;
        switch (which) {
        case 0: status = QCoro::waitFor(box.storage().cacheData("fundHistory", Json::parse(R"([{"id":1},7])"))); break;
        case 1: status = QCoro::waitFor(box.storage().cacheData("fundHistory", Json::parse(R"([{"id":1},null])"))); break;
        case 2: status = QCoro::waitFor(box.storage().cacheData("fundHistory", Json::parse(R"({"id":1})"))); break;
        case 4:
            status = QCoro::waitFor(box.storage().cacheData(
                "fundHistory", Json::array({{{"id", 1}, {"amount", std::numeric_limits<double>::infinity()}}})));
            break;
        case 5:
            status = QCoro::waitFor(box.storage().cacheData(
                "fundHistory", Json::array({{{"id", 1}, {"rows", {{{"profit", std::nan("")}}}}}})));
            break;
        case 6:
            status = QCoro::waitFor(box.storage().cacheMapData(
                "fundHistory", Json{{"amount", -std::numeric_limits<double>::infinity()}}));
            break;
        default: {
            // The default case is row 3: the second record has no JSON, so its toJson is null.
            const std::vector<Record> records = {{1}, {2, false}};
            status = QCoro::waitFor(box.storage().cacheData("fundHistory", records));
        }
        }
        // Refused: the file, its secure copy and a fresh read all still hold the first list.
        QVERIFY(!status.ok());
        QCOMPARE(box.cacheFile("fundHistory"), QString(R"([{"id":9}])"));
        QCOMPARE(box.securedValue("cache_fundHistory"), QString(R"([{"id":9}])"));
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("fundHistory"))),
                 QString(R"([{"id":9}])"));
    }

    // Writing nothing to an object entry removes it, whether nothing is an empty optional or a
    // JSON null.
    void cacheMapDataNothingRemovesEntry_data()
    {
        QTest::addColumn<bool>("jsonNull");
        QTest::newRow("nothing") << false;
        QTest::newRow("json null") << true;
    }
    void cacheMapDataNothingRemovesEntry()
    {
        QFETCH(bool, jsonNull);
        StorageSandbox box;
        const Json target = {{"target", 5000}, {"end_date", "2024-12-31"}};
        QVERIFY(QCoro::waitFor(box.storage().cacheMapData("targetInfo", target)).ok());
        QVERIFY(box.cacheFile("targetInfo") && box.securedValue("cache_targetInfo"));
        const std::optional<Json> nothing = jsonNull ? std::optional(Json()) : std::nullopt;
        // Removal reports success, and afterwards neither the file nor the secure copy nor a read
        // finds the entry.
        QVERIFY(QCoro::waitFor(box.storage().cacheMapData("targetInfo", nothing)).ok());
        QCOMPARE(box.cacheFile("targetInfo"), std::nullopt);
        QCOMPARE(box.securedValue("cache_targetInfo"), std::nullopt);
        QCOMPARE(QCoro::waitFor(box.storage().getCachedMapData("targetInfo")), std::nullopt);
    }

    // An array given as an object entry is refused before anything is written.
    void cacheMapDataRejectsNonObject()
    {
        StorageSandbox box;
        QVERIFY(!QCoro::waitFor(box.storage().cacheMapData("uiSettings", Json::array())).ok());
        QCOMPARE(box.cacheFile("uiSettings"), std::nullopt);
    }

    // The secure store is set to fail every write and removal, through its fail lists.
    void cacheMirrorFailureIsDropped()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        box.memory()->failWrites << "*";
        box.memory()->failRemoves << "*";
        // Failed copies do not fail the cache calls: the files are still written and removed.
        QVERIFY(QCoro::waitFor(box.storage().cacheData("banners", Json::array())).ok());
        QVERIFY(QCoro::waitFor(box.storage().cacheMapData("uiSettings", Json::object())).ok());
        QVERIFY(QCoro::waitFor(box.storage().cacheMapData("uiSettings", std::nullopt)).ok());
        // Only banners remains, because uiSettings was written and then removed again.
        QCOMPARE(box.cacheFiles(), QStringList{"banners.json"});
        // The copies are dropped rather than moved into the preferences file.
        QVERIFY(box.prefKeys().isEmpty());
    }

    void cacheMovesOutOfOldPreferences()
    {
        // A preferences file of an earlier version: the cache lists beside the small keys,
        // each with its keychain copy.
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QString history = "[";
        for (int i = 0; i < 300; ++i)
            history += QString("%1{\"id\":%2,\"phone_no\":\"077%2\",\"note\":\"a, b; \\\"c\\\" = \\u0DBB\"}")
                           .arg(i ? "," : "")
                           .arg(i);
        history += "]";
        const QMap<QString, QString> old = {
            {"rechargeHistory", history},
            {"targetInfo", R"({"target":1000,"achieved":250.5})"},
            {"banners", "[]"},
            {"someOtherName", R"([{"x":1}])"},
            {"providers", R"([{"provider_id":"OLD"}])"},
        };
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            box.setPref("cache_" + it.key(), it.value());
            // Each old entry also has its keychain copy in the secure store.
            box.memory()->values.insert("cache_" + it.key(), it.value());
        }
        box.setPref("app_theme_mode", "dark");
        box.setPref("printer_port", 9200);
        // Written since by this version: the newer entry.
        box.setCacheFile("providers", R"([{"provider_id":"NEW"}])");

        // One read is enough to trigger the move of every old cache entry.
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("banners"))), QString("[]"));

        QStringList prefKeys = box.prefKeys();
        prefKeys.sort();
        // Only the non-cache preferences stay in the preferences file.
        QCOMPARE(prefKeys, (QStringList{"app_theme_mode", "printer_port"}));
        QCOMPARE(box.cacheFiles(), (QStringList{"banners.json", "providers.json", "rechargeHistory.json",
                                                "someOtherName.json", "targetInfo.json"}));
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            const QString expected = it.key() == "providers" ? R"([{"provider_id":"NEW"}])" : it.value();
            QCOMPARE(box.cacheFile(it.key()), expected);
            // The secure copies keep their old values, providers included.
            QCOMPARE(box.memory()->values.value("cache_" + it.key()), it.value());
        }
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedData("rechargeHistory"))),
                 QString::fromStdString(Json::parse(history.toStdString()).dump()));
        // The stored object text is already compact, so it reads back unchanged.
        QCOMPARE(show(QCoro::waitFor(box.storage().getCachedMapData("targetInfo"))), old["targetInfo"]);
        QCOMPARE(show(QCoro::waitFor(box.storage().getThemeMode())), QString("dark"));
        // The preferences that stay are still read through their own getters.
        QCOMPARE(QCoro::waitFor(box.storage().getPrinterPort()), 9200);
    }

    void oneCacheWriteTouchesNothingElse()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QVERIFY(QCoro::waitFor(box.storage().saveThemeMode("dark")).ok());
        std::vector<Record> records;
        for (int i = 0; i < 2000; ++i)
            records.push_back({i});
        QVERIFY(QCoro::waitFor(box.storage().cacheData("rechargeHistory", records)).ok());
        // Snapshots of the preferences file and the large history entry, taken before the two
        // small writes.
        const QByteArray prefs = box.prefsFileBytes();
        const auto history = box.cacheFile("rechargeHistory");
        const auto historyStamp = QFileInfo(box.cacheFolder() + "/rechargeHistory.json").lastModified();
        QVERIFY(!prefs.contains("cache_") && !prefs.contains("\"id\""));
        // Clears the secure store's log so only the secure calls of the two writes below are
        // recorded.
        box.memory()->log.clear();

        QVERIFY(QCoro::waitFor(box.storage().cacheData("banners", Json::array({{{"id", 1}}}))).ok());
        QVERIFY(QCoro::waitFor(box.storage().cacheMapData("targetInfo", Json{{"target", 5}})).ok());

        // Neither write rewrote the preferences file.
        QCOMPARE(box.prefsFileBytes(), prefs);
        QCOMPARE(box.cacheFile("rechargeHistory"), history);
        // The history file was not rewritten: its timestamp is unchanged, not just its content.
        QCOMPARE(QFileInfo(box.cacheFolder() + "/rechargeHistory.json").lastModified(), historyStamp);
        QCOMPARE(box.cacheFiles(), (QStringList{"banners.json", "rechargeHistory.json", "targetInfo.json"}));
        // Exactly one secure write per entry, in call order, with nothing for the history entry.
        QCOMPARE(box.memory()->log, (QStringList{"write cache_banners", "write cache_targetInfo"}));

        // The cache is the agent's: owner-only.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(box.cacheFolder()).permissions() & others, QFileDevice::Permissions());
        for (const QString &file : box.cacheFiles())
            QCOMPARE(QFileInfo(box.cacheFolder() + "/" + file).permissions() & others, QFileDevice::Permissions());
    }

    void longEntryHasNoSecureCopy_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("at the limit") << 0 << true;
        QTest::newRow("one byte over") << 1 << false;
        QTest::newRow("two megabytes") << 2 * 1024 * 1024 << false;
    }
    void longEntryHasNoSecureCopy()
    {
        QFETCH(int, extra);
        QFETCH(bool, mirrored);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        // An older, short copy in the mirror must not outlive the long list.
        QVERIFY(QCoro::waitFor(box.storage().cacheData("rechargeHistory", Json::parse(R"([{"id":1}])"))).ok());
        // The serialized entry is exactly the limit, or the limit plus extra bytes.
        const qsizetype size = StorageService::secureMirrorLimit + extra;
        // The wrapper [{"s":""}] takes 10 bytes, so a string of size minus 10 brings the dump to
        // exactly size, as the next check confirms.
        const Json items = Json::array({{{"s", std::string(size - 10, 'x')}}});
        QCOMPARE(qsizetype(items.dump().size()), size);
        QVERIFY(QCoro::waitFor(box.storage().cacheData("rechargeHistory", items)).ok());

        QCOMPARE(box.cacheFile("rechargeHistory")->size(), size);
        // At the limit the copy is kept. One byte over, there is no copy, and the earlier short
        // copy is gone as well.
        QCOMPARE(box.memory()->values.contains("cache_rechargeHistory"), mirrored);
        // Without its file, the entry comes back from the mirror only when it had one.
        QVERIFY(QFile::remove(box.cacheFolder() + "/rechargeHistory.json"));
        const auto read = QCoro::waitFor(box.storage().getCachedData("rechargeHistory"));
        QCOMPARE(bool(read), mirrored);
        if (read)
            QCOMPARE(*read, items);
    }

    // A long list written on the worker belongs to the stores it was asked of: other stores
    // made meanwhile (the next test's) get neither its file nor its copy.
    void writeOnTheWorkerKeepsItsStores()
    {
        StorageSandbox first(StorageSandbox::Secure::Memory);
        QList<Record> records;
        // awayListSize plus one records, so the write runs on the worker.
        for (int i = 0; i <= StorageService::awayListSize; ++i)
            records.append(Record{i});
        // The write starts but is not awaited, and a second sandbox is created while it is
        // pending.
        QCoro::Task<StorageStatus> writing = first.storage().cacheData("rechargeHistory", records);
        StorageSandbox second(StorageSandbox::Secure::Memory);
        QVERIFY(QCoro::waitFor(std::move(writing)).ok());

        QVERIFY(first.cacheFile("rechargeHistory"));
        QVERIFY(first.memory()->values.contains("cache_rechargeHistory"));
        QCOMPARE(second.cacheFiles(), QStringList());
        QVERIFY(second.memory()->values.isEmpty());
        // The first stores still answer for themselves.
        const auto read = QCoro::waitFor(first.cacheStore()->getCachedData("rechargeHistory"));
        // The read is a JSON array whose length matches the number of records written.
        QVERIFY(read && read->size() == size_t(records.size()));
        QCOMPARE(QCoro::waitFor(second.storage().getCachedData("rechargeHistory")), std::nullopt);
    }

    void cacheNameStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        // Each of these names must be refused by every cache call, since it is either not a plain
        // name or has no file name of its own.
        QTest::newRow("parent folder") << "../escape";
        QTest::newRow("absolute path") << "/tmp/escape";
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
    }
    void cacheNameStaysInItsFolder()
    {
        QFETCH(QString, name);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QVERIFY(!QCoro::waitFor(box.storage().cacheData(name, Json::array())).ok());
        QVERIFY(!QCoro::waitFor(box.storage().cacheMapData(name, Json::object())).ok());
        QCOMPARE(QCoro::waitFor(box.storage().getCachedData(name)), std::nullopt);
        // Checks that no file was created where the escaping names point.
        QVERIFY(!QFileInfo::exists(box.folder() + "/escape.json"));
        QVERIFY(!QFileInfo::exists("/tmp/escape.json"));
        // No secure copy was written for any refused name.
        QVERIFY(box.memory()->values.isEmpty());
    }
};

// Runs the tests with a core application and no GUI, which gives QCoro::waitFor an event loop to
// run the coroutines on.
QTEST_GUILESS_MAIN(TestCacheStore)

#include "tst_cache_store.moc"
