// The two list models under the QML views, one over maps and one over records, share one
// keyed diff: a refresh matches rows by key, so rows which stay keep their delegates and only
// what came, went or changed is told, and every sequence of refreshes keeps the model
// consistent for the views. The records model also builds rows only when asked for.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "utils/keyed_list_model.h"
#include "utils/record_list_model.h"

#include <functional>
#include <memory>

namespace {
struct Line {
    QString key; // null: none
    QString text;
    bool operator==(const Line &) const = default;
};

// Rows written "key:value"; a key of "-" leaves the key out.
QVariantMap writtenRow(const QString &w)
{
    QVariantMap row{{"value", w.section(':', 1)}};
    if (w.section(':', 0, 0) != "-")
        row.insert("key", w.section(':', 0, 0));
    return row;
}

QVariantList keyedRows(const QStringList &written)
{
    QVariantList rows;
    for (const QString &w : written)
        rows << writtenRow(w);
    return rows;
}

QList<Line> linesOf(const QStringList &written)
{
    QList<Line> out;
    for (const QString &w : written) {
        const QString key = w.section(':', 0, 0);
        out.append({key == "-" ? QString() : key, w.section(':', 1)});
    }
    return out;
}

QVariantMap rowOf(const Line &l)
{
    QVariantMap row{{"value", l.text}};
    if (!l.key.isNull())
        row.insert("key", l.key);
    return row;
}

// `count` rows keyed from `firstId` up, written as above.
QStringList numberedRows(int count, int firstId = 1)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1:line %1").arg(firstId + i);
    return out;
}

QList<Line> numbered(int count, int firstId = 1)
{
    return linesOf(numberedRows(count, firstId));
}

std::unique_ptr<RecordsModel<Line>> makeModel()
{
    return std::make_unique<RecordsModel<Line>>([](const Line &l) { return l.key; }, &rowOf);
}

// One of the two models, refreshed from written rows.
struct Subject {
    std::unique_ptr<RecordListModel> model;
    std::function<void(const QStringList &)> refresh;
    KeyedListModel *keyed = nullptr; // the map model, else the records model
};

Subject subject(bool keyed)
{
    Subject s;
    if (keyed) {
        auto model = std::make_unique<KeyedListModel>();
        s.keyed = model.get();
        s.refresh = [m = model.get()](const QStringList &written) { m->setRows(keyedRows(written)); };
        s.model = std::move(model);
    } else {
        auto model = makeModel();
        s.refresh = [m = model.get()](const QStringList &written) { m->setRecords(linesOf(written)); };
        s.model = std::move(model);
    }
    return s;
}
} // namespace

class TestListModels : public QObject {
    Q_OBJECT
private slots:
    // Each step goes from the rows before to the next, on both models. The counts are those
    // of the last step: rows inserted and removed (over all ranges) and dataChanged signals.
    // Past a size the records model resets instead (`recordsReset`); the map model never does.
    void keyedRefreshes_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QList<QStringList>>("steps");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("updated");
        QTest::addColumn<bool>("recordsReset");
        using Steps = QList<QStringList>;
        const QStringList reversed = [] {
            QStringList l = numberedRows(100);
            std::reverse(l.begin(), l.end());
            return l;
        }();
        struct Case {
            const char *name;
            Steps steps;
            int inserted, removed, updated;
            bool recordsReset = false;
        };
        const QList<Case> cases{
            {"same rows", {{"a:1", "b:1", "c:1"}, {"a:1", "b:1", "c:1"}}, 0, 0, 0},
            {"a changed row", {{"a:1", "b:1", "c:1"}, {"a:1", "b:2", "c:1"}}, 0, 0, 1},
            {"rows added at the top", {{"b:1", "c:1"}, {"x:1", "y:1", "b:1", "c:1"}}, 2, 0, 0},
            {"removed in the middle", {{"a:1", "b:1", "c:1", "d:1"}, {"a:1", "d:1"}}, 0, 2, 0},
            {"reordered", {{"a:1", "b:1", "c:1"}, {"c:1", "a:1", "b:1"}}, 0, 0, 0},
            {"reordered and changed", {{"a:1", "b:1", "c:1"}, {"c:2", "b:1", "a:1"}}, 0, 0, 1},
            {"duplicated keys", {{"a:1", "a:2", "b:1"}, {"a:1", "a:3", "b:1"}}, 0, 0, 1},
            {"a duplicate goes", {{"a:1", "a:2", "b:1"}, {"a:1", "b:1"}}, 0, 1, 0},
            {"rows without a key", {{"-:1", "-:2"}, {"-:1", "-:3", "-:4"}}, 1, 0, 1},
            {"emptied", {{"a:1", "b:1"}, {}}, 0, 2, 0},
            {"filled", {{}, {"a:1", "b:1"}}, 2, 0, 0},
            {"grows, shrinks, empties", {{"1:a"}, {"1:a", "2:b", "3:c"}, {"2:b"}, {}}, 0, 1, 0},
            {"a new row on top, a changed one, one gone", {{"1:a", "2:b", "3:c"}, {"9:new", "1:a", "2:B"}}, 1, 1, 1},
            {"moved rows", {{"1:a", "2:b", "3:c", "4:d"}, {"4:d", "2:b", "1:a", "3:c"}}, 0, 0, 0},
            {"duplicates and keyless rows", {{"1:a", "1:a2", "-:x", "-:y"}, {"-:y", "1:a", "1:a2", "1:a3"}}, 1, 1, 1},
            {"another list altogether", {numberedRows(50), numberedRows(60, 1000)}, 60, 50, 0, true},
            {"many moves", {numberedRows(100), reversed}, 0, 0, 0, true},
        };
        for (bool keyed : {true, false})
            for (const Case &c : cases)
                QTest::addRow("%s: %s", keyed ? "maps" : "records", c.name)
                    << keyed << c.steps << c.inserted << c.removed << c.updated << c.recordsReset;
    }

    // Each refresh leaves the model consistent (the tester checks every signal), with the new
    // rows in order; a row whose key stays keeps its place in the views (persistent indexes
    // follow it), only rows that came or went are inserted or removed, and only changed rows
    // are told.
    void keyedRefreshes()
    {
        QFETCH(bool, keyed);
        QFETCH(QList<QStringList>, steps);
        QFETCH(bool, recordsReset);
        Subject s = subject(keyed);
        RecordListModel &model = *s.model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The rows shown after each step are the step's, in order.
        auto showsRows = [&](const QStringList &written) {
            const QVariantList rows = keyedRows(written);
            if (s.keyed)
                QCOMPARE(s.keyed->rows(), rows);
            QCOMPARE(model.count(), int(rows.size()));
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.data(model.index(row), RecordListModel::ModelDataRole), rows.at(row));
        };
        for (qsizetype step = 0; step + 1 < steps.size(); ++step) {
            s.refresh(steps.at(step));
            showsRows(steps.at(step));
            if (QTest::currentTestFailed())
                return;
        }
        QList<QPersistentModelIndex> kept;
        QStringList keptKeys;
        for (int row = 0; row < model.rowCount(); ++row) {
            kept << QPersistentModelIndex(model.index(row));
            keptKeys << model.data(model.index(row), RecordListModel::KeyRole).toString();
        }
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy updated(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const QStringList last = steps.last();
        s.refresh(last);
        showsRows(last);
        if (QTest::currentTestFailed())
            return;
        if (recordsReset && !s.keyed) {
            QCOMPARE(reset.size(), 1);
            return;
        }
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
        if (steps.size() > 1 && steps.at(steps.size() - 2) == last)
            QCOMPARE(inserted.size() + removed.size() + updated.size(), 0);
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (!kept[i].isValid())
                continue;
            QCOMPARE(model.data(kept[i], RecordListModel::KeyRole).toString(), keptKeys[i]);
        }
    }

    // An equal list tells nothing; one changed row is told alone, in place; a new record on
    // top is one insertion, the rows below stay.
    void refreshesTellOnlyWhatChanged()
    {
        auto model = makeModel();
        model->setRecords(numbered(1000));
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        auto structural = [&] { return inserted.size() + removed.size() + moved.size() + reset.size(); };

        model->setRecords(numbered(1000)); // equal, not shared
        QCOMPARE(changed.size(), 0);
        QCOMPARE(structural(), 0);

        QList<Line> oneChanged = numbered(1000);
        oneChanged[417].text = "refunded";
        model->setRecords(oneChanged);
        QCOMPARE(structural(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 417);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 417);

        QList<Line> newOnTop = oneChanged;
        newOnTop.prepend({"5000", "processing"});
        changed.clear();
        model->setRecords(newOnTop);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 0);
        QCOMPARE(removed.size() + moved.size() + reset.size(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(model->get(418).value("value").toString(), QString("refunded"));
    }

    // Maps are made only for the rows asked for: a list of 20,000 builds none by itself, and
    // refreshes build none either.
    void rowsNeverAskedForAreNeverBuilt()
    {
        auto model = makeModel();
        model->setRecords(numbered(20000));
        QCOMPARE(model->builtRows(), 0);
        QCOMPARE(model->get(3).value("key").toString(), QString("4"));
        QCOMPARE(model->builtRows(), 1);
        QList<Line> next = numbered(20000);
        next[10].text = "changed";
        next.prepend({"99999", "new"});
        model->setRecords(next);
        model->setRecords(next);
        QCOMPARE(model->builtRows(), 1);
        QCOMPARE(model->count(), 20001);
    }
};

QTEST_GUILESS_MAIN(TestListModels)
#include "tst_list_models.moc"
