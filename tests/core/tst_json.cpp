#include <QtTest>
#include "utils/json.h"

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
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
