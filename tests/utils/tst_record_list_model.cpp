// The list model over records: rows are built only when asked for, a refresh tells only what
// changed, and every sequence of refreshes keeps the model consistent for the views.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "utils/record_list_model.h"

namespace {
// Records keyed by id; the defaulted == compares id and text together.
struct Line {
    int id = 0;
    QString text;
    bool operator==(const Line &) const = default;
};

// Builds records from (id, text) pairs, reading the texts as Latin-1.
QList<Line> lines(std::initializer_list<std::pair<int, const char *>> items)
{
    QList<Line> out;
    for (const auto &[id, text] : items)
        out.append({id, QString::fromLatin1(text)});
    return out;
}

// `count` records with consecutive ids from firstId up, each with the text "line <id>".
QList<Line> numbered(int count, int firstId = 1)
{
    QList<Line> out;
    for (int i = 0; i < count; ++i)
        out.append({firstId + i, QStringLiteral("line %1").arg(firstId + i)});
    return out;
}

std::unique_ptr<RecordsModel<Line>> makeModel()
{
    // The first function gives a row's key, and id 0 maps to a null string, so such rows are
    // keyless. The second builds the map a view reads, holding id and text.
    return std::make_unique<RecordsModel<Line>>(
        [](const Line &l) { return l.id ? QString::number(l.id) : QString(); },
        [](const Line &l) { return QVariantMap{{"id", l.id}, {"text", l.text}}; });
}

// Reads each row's text back through data() with ModelDataRole, the path a view uses, rather than
// from the records that were given.
QStringList texts(const RecordListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.data(model.index(i), RecordListModel::ModelDataRole).toMap().value("text").toString();
    return out;
}

QStringList textsOf(const QList<Line> &list)
{
    QStringList out;
    for (const Line &l : list)
        out << l.text;
    return out;
}
} // namespace

class TestRecordListModel : public QObject {
    Q_OBJECT
private slots:
    // Each step goes from the list before to the next; the tester checks every signal.
    void staysConsistentThroughRefreshes_data()
    {
        QTest::addColumn<QList<QList<Line>>>("steps");
        // Each row is a sequence of setRecords calls; only the shown texts and the count are
        // compared after each call, and the signals are left to the tester.
        QTest::newRow("grows, shrinks, empties")
            << QList<QList<Line>>{lines({{1, "a"}}), lines({{1, "a"}, {2, "b"}, {3, "c"}}), lines({{2, "b"}}), {}};
        QTest::newRow("a new record on top, a changed one, one gone")
            << QList<QList<Line>>{lines({{1, "a"}, {2, "b"}, {3, "c"}}), lines({{9, "new"}, {1, "a"}, {2, "B"}})};
        QTest::newRow("moved rows")
            << QList<QList<Line>>{lines({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}), lines({{4, "d"}, {2, "b"}, {1, "a"}, {3, "c"}})};
        // Two records share id 1 and two have id 0, so they have no key; the next list reorders
        // them and adds a third record with id 1.
        QTest::newRow("duplicates and keyless rows")
            << QList<QList<Line>>{lines({{1, "a"}, {1, "a2"}, {0, "x"}, {0, "y"}}), lines({{0, "y"}, {1, "a"}, {1, "a2"}, {1, "a3"}})};
        // All 50 keys give way to 60 new ones, ids 1000 to 1059.
        QTest::newRow("another list altogether (reset)") << QList<QList<Line>>{numbered(50), numbered(60, 1000)};
        // Reversing 100 rows keeps every key but moves almost every row.
        QTest::newRow("many moves (reset)") << QList<QList<Line>>{numbered(100), [] {
            QList<Line> l = numbered(100);
            std::reverse(l.begin(), l.end());
            return l;
        }()};
    }
    void staysConsistentThroughRefreshes()
    {
        QFETCH(QList<QList<Line>>, steps);
        auto model = makeModel();
        // Made before the first setRecords, so the tester sees every signal of every step; with
        // QtTest reporting, a bad signal fails this test.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QList<Line> &step : steps) {
            model->setRecords(step);
            QCOMPARE(texts(*model), textsOf(step));
            QCOMPARE(model->count(), step.size());
        }
    }

    // An equal list tells nothing; one changed row is told alone, in place; a new record on
    // top is one insertion, the rows below stay.
    void refreshesTellOnlyWhatChanged()
    {
        auto model = makeModel();
        // The first fill happens before the spies exist, so only the later refreshes are counted.
        model->setRecords(numbered(1000));
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        auto structural = [&] { return inserted.size() + removed.size() + moved.size() + reset.size(); };

        // Nothing may be told here although the list is a different object, so the model has to
        // compare record values.
        model->setRecords(numbered(1000)); // equal, not shared
        QCOMPARE(changed.size(), 0);
        QCOMPARE(structural(), 0);

        QList<Line> oneChanged = numbered(1000);
        // Row 417 (id 418) changes only its text; the key stays, so exactly one dataChanged
        // covering that row is expected and no structural signal.
        oneChanged[417].text = "refunded";
        model->setRecords(oneChanged);
        QCOMPARE(structural(), 0);
        QCOMPARE(changed.size(), 1);
        // Arguments 0 and 1 of dataChanged are topLeft and bottomRight; both must be row 417.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 417);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 417);

        QList<Line> newOnTop = oneChanged;
        newOnTop.prepend({5000, "processing"});
        // Cleared so that only this refresh's dataChanged signals count; the structural spies are
        // still empty at this point.
        changed.clear();
        model->setRecords(newOnTop);
        QCOMPARE(inserted.size(), 1);
        // rowsInserted carries parent, first and last: one row, at 0.
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 0);
        QCOMPARE(removed.size() + moved.size() + reset.size(), 0);
        QCOMPARE(changed.size(), 0);
        // The insertion above it shifts the changed record from 417 to 418, and it still shows its
        // text.
        QCOMPARE(model->get(418).value("text").toString(), QString("refunded"));
    }

    // Maps are made only for the rows asked for: a list of 20,000 builds none by itself, and
    // refreshes build none either.
    void rowsNeverAskedForAreNeverBuilt()
    {
        auto model = makeModel();
        model->setRecords(numbered(20000));
        QCOMPARE(model->builtRows(), 0);
        // get(3) is the fourth record, id 4; reading it builds exactly one map.
        QCOMPARE(model->get(3).value("id").toInt(), 4);
        QCOMPARE(model->builtRows(), 1);
        QList<Line> next = numbered(20000);
        next[10].text = "changed";
        // The new record shifts every row down one; together with the change at index 10, the two
        // refreshes (the second identical to the first) must build no map beyond the one already
        // read.
        next.prepend({99999, "new"});
        model->setRecords(next);
        model->setRecords(next);
        QCOMPARE(model->builtRows(), 1);
        // The 20,000 records plus the one put in front of them.
        QCOMPARE(model->count(), 20001);
    }
};

QTEST_GUILESS_MAIN(TestRecordListModel)
#include "tst_record_list_model.moc"
