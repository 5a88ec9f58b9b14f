/*
 * Checks that each notice record reads from JSON text with its defaults filled in, rejects a field
 * of the wrong JSON kind, and writes a fixed form that reads back equal. Each test builds a value
 * with json(), reads it with the record's fromJson, inspects fields, and compares dump(toJson())
 * against exact text, with keys in a fixed order. A read-back through == proves that the written
 * form loses nothing. The last test extends the same rules to a list, where one bad element fails
 * the whole list.
 */
#include <QtTest>

#include "models/banner_model.h"
#include "models/broadcast_model.h"
#include "models/chat_message_model.h"
#include "models/complaint_message_model.h"
#include "models/complaint_model.h"
#include "models/image_banner_model.h"
#include "support/json_text.h"

class TestNoticeRecords : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an object with the border size expected: numeric text is read as a number, a
    // word falls back to 0, and a missing key also gives 0.
    void banner_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<double>("border");
        QTest::newRow("only message") << R"({"message":"Service notice"})" << 0.0;
        QTest::newRow("border text") << R"({"message":"m","border_size":"2"})" << 2.0;
        QTest::newRow("border word") << R"({"message":"m","border_size":"thick"})" << 0.0;
        QTest::newRow("border real") << R"({"message":"m","border_size":1.5})" << 1.5;
    }
    // Colours are compared from their second character on, so the literals need no leading sign.
    // Whatever the border row gives, the default colours must be filled in and the record must
    // survive a write and read.
    void banner()
    {
        QFETCH(QString, object);
        QFETCH(double, border);
        const auto b = BannerModel::fromJson(json(object));
        QVERIFY(b);
        QCOMPARE(b->borderSize, border);
        QCOMPARE(b->inkColor.mid(1), QString("ffffff"));
        QCOMPARE(b->stripColor.mid(1), QString("dc3545"));
        QCOMPARE(b->edgeColor.mid(1), QString("000000"));
        QVERIFY(*BannerModel::fromJson(b->toJson()) == *b);
    }

    // The written form turns the id text "3" into the number 3 and the integer border 2 into the
    // real 2.0. It also adds every default colour, so the cached form is complete even when the
    // input was sparse.
    void bannerCacheForm()
    {
        const auto b = BannerModel::fromJson(json(R"({"id":"3","message":"Hi","border_size":2})"));
        QVERIFY(b);
        const Json written = b->toJson();
        const QString hash(QChar(0x23)); // moc cannot read a hash sign in these literals
        // Both arguments go into one arg call: %1 becomes the sign alone, while %2 becomes the
        // sign followed by the digits of the border colour.
        QCOMPARE(dump(written),
                 QString(R"({"id":3,"message":"Hi","text_color":"%1ffffff","bg_color":"%1dc3545",)"
                         R"("border_color":"%2","border_size":2.0})")
                     .arg(hash, hash + "000000"));
        // A message given as a list is the wrong kind, so the whole record fails rather than
        // taking a default.
        QVERIFY(!BannerModel::fromJson(json(R"({"message":["Hi"]})")));
    }

    // An absent click link stays absent and is written as null. Reading that null back gives
    // absent again, which keeps the round trip equal.
    void imageBanner()
    {
        const auto plain = ImageBannerModel::fromJson(json(R"({"id":1,"image_url":"img/b.png"})"));
        QVERIFY(plain);
        QVERIFY(!plain->clickLink);
        QCOMPARE(dump(plain->toJson()), QString(R"({"id":1,"image_url":"img/b.png","click_url":null})"));
        QVERIFY(*ImageBannerModel::fromJson(plain->toJson()) == *plain);

        const auto linked = ImageBannerModel::fromJson(json(R"({"image_url":"b","click_url":"offers"})"));
        QVERIFY(linked && linked->clickLink == QString("offers"));
        QVERIFY(*ImageBannerModel::fromJson(linked->toJson()) == *linked);

        // A click link given as a number fails the record, unlike a missing or null one.
        QVERIFY(!ImageBannerModel::fromJson(json(R"({"image_url":"b","click_url":5})")));
    }

    // A broadcast with only an id and a message gets the default type and status. A missing
    // created stamp is written as empty text, while a missing sent stamp is written as null.
    void broadcast()
    {
        const auto n = BroadcastModel::fromJson(json(R"({"id":5,"message":"Top-ups are back"})"));
        QVERIFY(n);
        QCOMPARE(n->type, QString("broadcast"));
        QCOMPARE(n->status, QString("pending"));
        QCOMPARE(dump(n->toJson()),
                 QString(R"({"id":5,"message":"Top-ups are back","status":"pending","type":"broadcast",)"
                         R"("created_at":"","sent_at":null})"));
        const auto sent = BroadcastModel::fromJson(json(R"({"sent_at":"2025-01-01 10:00:00"})"));
        QVERIFY(*BroadcastModel::fromJson(sent->toJson()) == *sent);
    }

    // The role defaults to "user" when missing, and a given role is kept as is.
    void chatMessages()
    {
        const auto m = ChatMessageModel::fromJson(json(R"({"message":"balance?"})"));
        QVERIFY(m);
        QCOMPARE(m->role, QString("user"));
        QCOMPARE(ChatMessageModel::fromJson(json(R"({"role":"bot"})"))->role, QString("bot"));

        // The id text "8" is read as the integer 8, and both attachment fields stay absent when
        // not given.
        const auto c = ComplaintMessageModel::fromJson(json(R"({"id":"8","message":"see photo"})"));
        QVERIFY(c);
        QCOMPARE(c->id, qint64(8));
        QCOMPARE(c->role, QString("user"));
        QVERIFY(!c->fileLink && !c->attachmentKind);
        const auto a = ComplaintMessageModel::fromJson(json(R"({"file_url":"f.jpg","file_type":"image"})"));
        QVERIFY(a && a->fileLink == QString("f.jpg") && a->attachmentKind == QString("image"));
        // A boolean file link is the wrong kind and fails the record.
        QVERIFY(!ComplaintMessageModel::fromJson(json(R"({"file_url":true})")));
    }

    void complaint()
    {
        // The job id given as text is read as the integer 1234. Amount defaults to 0 and status to
        // "open".
        const auto c = ComplaintModel::fromJson(json(R"({"id":2,"job_id":"1234","phone_number":"0771234567"})"));
        QVERIFY(c);
        QCOMPARE(c->jobId, qint64(1234));
        QCOMPARE(c->amount, 0.0);
        QCOMPARE(c->status, QString("open"));
        // A last message given as a number fails the whole complaint.
        QVERIFY(!ComplaintModel::fromJson(json(R"({"last_message":12})")));
    }

    void complaintCacheForm()
    {
        // Every field is present here, so the written form can be checked field for field: the id
        // text becomes 17 and the amount text "250" becomes the real 250.0.
        const auto c = ComplaintModel::fromJson(json(R"({
            "id":"17","job_id":991,"status":"answered","created_at":"2025-01-10 09:00:00",
            "updated_at":"2025-01-10 09:05:00","phone_number":"0771234567","amount":"250",
            "provider":"DIA","transaction_date":"2025-01-09 20:00:00","last_message":"Refunded",
            "last_message_time":"2025-01-10 09:05:00"})"));
        QVERIFY(c);
        const Json written = c->toJson();
        QCOMPARE(dump(written),
                 QString(R"({"id":17,"job_id":991,"status":"answered","created_at":"2025-01-10 09:00:00",)"
                         R"("updated_at":"2025-01-10 09:05:00","phone_number":"0771234567","amount":250.0,)"
                         R"("provider":"DIA","transaction_date":"2025-01-09 20:00:00",)"
                         R"("last_message":"Refunded","last_message_time":"2025-01-10 09:05:00"})"));
        QVERIFY(*ComplaintModel::fromJson(written) == *c);

        // A copy with a new last message, as the chat makes one, writes and reads back too.
        ComplaintModel updated = *c;
        // Changing only the message and its stamps must keep the copy writable and readable as an
        // equal record.
        updated.lastMessage = "Thanks";
        updated.lastMessageStamp = updated.updatedTime = "2025-01-10 09:06:00";
        QVERIFY(*ComplaintModel::fromJson(updated.toJson()) == updated);
    }

    void listOfNoticesFailsAsWhole()
    {
        // A list of two valid objects gives two records. One element with a numeric message makes
        // parseList return nothing at all, and toJsonList output parses back to an equal list.
        const auto good = Records::parseList<BannerModel>(json(R"([{"message":"a"},{"message":"b"}])"));
        QVERIFY(good && good->size() == 2);
        QVERIFY(!Records::parseList<BannerModel>(json(R"([{"message":"a"},{"message":7}])")));
        const auto back = Records::parseList<BannerModel>(Records::toJsonList(*good));
        QVERIFY(back && *back == *good);
    }
};

QTEST_GUILESS_MAIN(TestNoticeRecords)
#include "tst_notice_records.moc"
