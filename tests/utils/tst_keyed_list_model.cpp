// The keyed list under the QML views: a refresh matches rows by key, so that rows which stay
// keep their delegates and only what came, went or changed is told.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "utils/keyed_list_model.h"

namespace {
// Rows written "key:value"; a key of "-" leaves the key out.
QVariantList keyedRows(const QStringList &written)
{
    QVariantList rows;
    for (const QString &w : written) {
        QVariantMap row{{"value", w.section(':', 1)}};
        if (w.section(':', 0, 0) != "-")
            row.insert("key", w.section(':', 0, 0));
        rows << row;
    }
    return rows;
}
} // namespace

class TestKeyedListModel : public QObject {
    Q_OBJECT
private slots:
    void keyedRefreshes_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("updated");
        QTest::newRow("same rows") << QStringList{"a:1", "b:1", "c:1"} << QStringList{"a:1", "b:1", "c:1"} << 0 << 0 << 0;
        QTest::newRow("a changed row") << QStringList{"a:1", "b:1", "c:1"} << QStringList{"a:1", "b:2", "c:1"} << 0 << 0 << 1;
        QTest::newRow("rows added at the top") << QStringList{"b:1", "c:1"} << QStringList{"x:1", "y:1", "b:1", "c:1"} << 2 << 0 << 0;
        QTest::newRow("removed in the middle") << QStringList{"a:1", "b:1", "c:1", "d:1"} << QStringList{"a:1", "d:1"} << 0 << 2 << 0;
        QTest::newRow("reordered") << QStringList{"a:1", "b:1", "c:1"} << QStringList{"c:1", "a:1", "b:1"} << 0 << 0 << 0;
        QTest::newRow("reordered and changed") << QStringList{"a:1", "b:1", "c:1"} << QStringList{"c:2", "b:1", "a:1"} << 0 << 0 << 1;
        QTest::newRow("duplicated keys") << QStringList{"a:1", "a:2", "b:1"} << QStringList{"a:1", "a:3", "b:1"} << 0 << 0 << 1;
        QTest::newRow("a duplicate goes") << QStringList{"a:1", "a:2", "b:1"} << QStringList{"a:1", "b:1"} << 0 << 1 << 0;
        QTest::newRow("rows without a key") << QStringList{"-:1", "-:2"} << QStringList{"-:1", "-:3", "-:4"} << 1 << 0 << 1;
        QTest::newRow("emptied") << QStringList{"a:1", "b:1"} << QStringList{} << 0 << 2 << 0;
        QTest::newRow("filled") << QStringList{} << QStringList{"a:1", "b:1"} << 2 << 0 << 0;
    }

    // Each refresh leaves the model consistent, with the new rows in order; a row whose key
    // stays keeps its place in the views (persistent indexes follow it), only rows that came
    // or went are inserted or removed, and only changed rows are told.
    void keyedRefreshes()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        KeyedListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(keyedRows(before));
        QList<QPersistentModelIndex> kept;
        QStringList keptKeys;
        for (int row = 0; row < model.rowCount(); ++row) {
            kept << QPersistentModelIndex(model.index(row));
            keptKeys << model.data(model.index(row), KeyedListModel::KeyRole).toString();
        }
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy updated(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const QVariantList rows = keyedRows(after);
        model.setRows(rows);

        QCOMPARE(model.rows(), rows);
        QCOMPARE(model.count(), int(rows.size()));
        auto span = [](const QSignalSpy &spy) {
            int n = 0;
            for (const auto &args : spy)
                n += args.at(2).toInt() - args.at(1).toInt() + 1;
            return n;
        };
        QTEST(span(inserted), "inserted");
        QTEST(span(removed), "removed");
        QTEST(int(updated.size()), "updated");
        QCOMPARE(reset.size(), 0);
        if (before == after)
            QCOMPARE(inserted.size() + removed.size() + updated.size(), 0);
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (!kept[i].isValid())
                continue;
            QCOMPARE(model.data(kept[i], KeyedListModel::KeyRole).toString(), keptKeys[i]);
        }
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), KeyedListModel::ModelDataRole), rows.at(row));
    }
};

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_keyed_list_model.moc"
