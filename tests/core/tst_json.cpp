#include <QtTest>
#include "utils/json.h"
#include "utils/json_list.h"

// The wire format depends on these properties of the JSON type.
class TestJson : public QObject {
    Q_OBJECT
private slots:
    void keepsOrderAndNumberKinds()
    {
        Json j = Json::object();
        j["z"] = 500.0;
        j["a"] = 500;
        QCOMPARE(QString::fromStdString(j.dump()), QString(R"({"z":500.0,"a":500})"));
        Json back = Json::parse("9.0", nullptr, false);
        QVERIFY(back.is_number_float());
    }

    // Read item by item, a list gives the items a whole parse gives, and a text a whole
    // parse refuses (or that is no list) is refused.
    void listItemByItem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("[]");
        QTest::newRow("blanks around") << QByteArray(" \n[ {\"a\":1} ,\t{\"b\":[1,{\"c\":2}]} ]\r\n");
        QTest::newRow("brackets and quotes in texts") << QByteArray("[{\"a\":\"]},[{\\\"x\"},\"}\"]");
        QTest::newRow("scalars") << QByteArray("[1,-2.5e3,\"x\",true,null,[],{}]");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[{\"a\":1}]");
        QTest::newRow("nested deep") << QByteArray("[[[[[[1]]]]],{\"a\":{\"b\":{\"c\":[]}}}]");
        QTest::newRow("not a list") << QByteArray("{\"a\":1}");
        QTest::newRow("a number") << QByteArray("5");
        QTest::newRow("nothing") << QByteArray("");
        QTest::newRow("cut short") << QByteArray("[{\"a\":1},{\"b\":");
        QTest::newRow("unclosed list") << QByteArray("[{\"a\":1}");
        QTest::newRow("trailing comma") << QByteArray("[{\"a\":1},]");
        QTest::newRow("leading comma") << QByteArray("[,{\"a\":1}]");
        QTest::newRow("missing comma") << QByteArray("[{\"a\":1} {\"b\":2}]");
        QTest::newRow("text after") << QByteArray("[{\"a\":1}] x");
        QTest::newRow("extra closing") << QByteArray("[{\"a\":1}}]");
        QTest::newRow("bad item") << QByteArray("[{\"a\":1},{\"b\":tru}]");
        QTest::newRow("unclosed text") << QByteArray("[{\"a\":\"1}]");
        QTest::newRow("control character in a text") << QByteArray("[\"a\x01\"]");
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xC3\x28\"]");
        QTest::newRow("comment") << QByteArray("[1 #x\n]");
    }
    void listItemByItem()
    {
        QFETCH(QByteArray, text);
        const Json whole = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        const bool list = !whole.is_discarded() && whole.is_array();
        Json items = Json::array();
        const bool read = JsonList::forEach(std::string_view(text.constData(), size_t(text.size())), [&](Json &&item) {
            items.push_back(std::move(item));
            return true;
        });
        QCOMPARE(read, list);
        if (list)
            QCOMPARE(items, whole);
        // A reader that stops ends the walk there.
        int seen = 0;
        const bool stopped = JsonList::forEach(std::string_view(text.constData(), size_t(text.size())), [&](Json &&) {
            ++seen;
            return false;
        });
        QVERIFY(!stopped || (list && whole.empty()));
        QVERIFY(seen <= 1);
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
