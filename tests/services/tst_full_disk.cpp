#include "models/recharge_model.h"
#include "platform/share_sheet.h"
#include "services/cache_store.h"
#include "services/preferences_store.h"
#include "services/storage_service.h"
#include "utils/file_writes.h"
#include "support/storage_sandbox.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A 512 kB tmpfs of its own, when this process may mount one (root); filled up with a file of
// zeros as `dd` does, so every further page of data finds no room.
class SmallDisk {
public:
    SmallDisk()
    {
        if (!m_dir.isValid() || ::geteuid() != 0)
            return;
        const QByteArray path = QFile::encodeName(m_dir.path());
        m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Full, or with one page left: room for QSettings' lock file but not for its new file,
    // which is how QSettings came to empty the preferences.
    bool fill(bool pageLeft)
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
        if (filler.error() != QFileDevice::ResourceError)
            return false;
        return !pageLeft || filler.resize(filler.size() - block.size());
    }
    void makeRoom() { QFile::remove(m_dir.filePath(QStringLiteral("filler"))); }
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    bool makeWritable()
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT, "size=512k") == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

QList<RechargeModel> recharges(int count)
{
    QList<RechargeModel> list;
    for (int i = 1; i <= count; ++i)
        list.append(RechargeModel{.id = i, .phoneNo = QStringLiteral("0771234567"), .amount = 100.0 * i,
                                  .status = QStringLiteral("success")});
    return list;
}

// The files of a folder that are not the stores' own: what a failed write left behind.
QStringList strays(const QString &folder, const QStringList &own)
{
    QStringList left;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (!own.contains(name))
            left << name;
    }
    return left;
}

} // namespace

// Every file the app writes stays whole on a full disk, and the failure says "disk full":
// the preferences (which QSettings would empty), the cache files and the shared receipt
// picture. On a real filled tmpfs where this process may mount one, else through the seam that
// fails writes as a full disk does.
class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { FileWrites::setFullDiskForTests({}, 0); }

    void storesStayWhole_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::addColumn<bool>("pageLeft");
        QTest::newRow("a full tmpfs") << true << false;
        QTest::newRow("a tmpfs with one page left") << true << true;
        QTest::newRow("the seam") << false << false;
    }
    void storesStayWhole()
    {
        QFETCH(bool, realDisk);
        QFETCH(bool, pageLeft);
        SmallDisk disk;
        if (realDisk && !disk.mounted())
            QSKIP("no tmpfs can be mounted here (not root, or mounts are not allowed)");
        StorageSandbox sandbox(StorageSandbox::Secure::Memory);
        const QString folder = realDisk ? disk.path() : sandbox.folder() + QStringLiteral("/store");
        QVERIFY(QDir().mkpath(folder));
        const QString prefs = folder + QStringLiteral("/preferences.conf");
        const QString cache = folder + QStringLiteral("/cache");
        sandbox.preferencesStore()->setFile(prefs);
        sandbox.cacheStore()->setFolder(cache);

        QVERIFY(QCoro::waitFor(StorageService::saveThemeMode(QStringLiteral("light"))).ok());
        QVERIFY(QCoro::waitFor(StorageService::setPrinterIp(QStringLiteral("192.168.1.100"))).ok());
        QVERIFY(QCoro::waitFor(StorageService::cacheData(QStringLiteral("rechargeHistory"), recharges(3))).ok());
        const QString cacheFile = cache + QStringLiteral("/rechargeHistory.json");
        const QByteArray prefsBefore = bytesOf(prefs);
        const QByteArray cacheBefore = bytesOf(cacheFile);
        QVERIFY(prefsBefore.contains("light"));
        QVERIFY(cacheBefore.size() > 100);

        if (realDisk)
            QVERIFY(disk.fill(pageLeft));
        else
            FileWrites::setFullDiskForTests(folder, 0);

        // What a recharge writes, and a setting.
        const StorageStatus active = QCoro::waitFor(StorageService::updateLastActive());
        QVERIFY2(active.error.contains(QStringLiteral("disk full")), qPrintable(active.error));
        const StorageStatus theme = QCoro::waitFor(StorageService::saveThemeMode(QStringLiteral("dark")));
        QCOMPARE(theme.error, QStringLiteral("could not write the preferences file (disk full)"));
        const StorageStatus cached = QCoro::waitFor(StorageService::cacheData(QStringLiteral("rechargeHistory"), recharges(40)));
        QCOMPARE(cached.error, QStringLiteral("could not write the \"rechargeHistory\" cache file (disk full)"));

        QCOMPARE(bytesOf(prefs), prefsBefore);
        QCOMPARE(bytesOf(cacheFile), cacheBefore);
        QCOMPARE(QCoro::waitFor(StorageService::getThemeMode()), std::optional<QString>(QStringLiteral("light")));
        QCOMPARE(strays(folder, {"preferences.conf", "filler"}), QStringList());
        QCOMPARE(strays(cache, {"rechargeHistory.json"}), QStringList());

        // Room again: the writes go through.
        if (realDisk)
            disk.makeRoom();
        else
            FileWrites::setFullDiskForTests({}, 0);
        QVERIFY(QCoro::waitFor(StorageService::saveThemeMode(QStringLiteral("dark"))).ok());
        QCOMPARE(QCoro::waitFor(StorageService::getThemeMode()), std::optional<QString>(QStringLiteral("dark")));
        QCOMPARE(QCoro::waitFor(StorageService::getPrinterIp()), QStringLiteral("192.168.1.100"));
        QVERIFY(QCoro::waitFor(StorageService::cacheData(QStringLiteral("rechargeHistory"), recharges(40))).ok());
        QCOMPARE(QCoro::waitFor(StorageService::getCachedData(QStringLiteral("rechargeHistory")))->size(), size_t(40));
    }

    // A file system that may not be written names that cause, and the old files stay.
    void accessDeniedIsTold()
    {
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP("no tmpfs can be mounted here (not root, or mounts are not allowed)");
        StorageSandbox sandbox(StorageSandbox::Secure::Memory);
        const QString prefs = disk.path() + QStringLiteral("/preferences.conf");
        sandbox.preferencesStore()->setFile(prefs);
        sandbox.cacheStore()->setFolder(disk.path() + QStringLiteral("/cache"));
        QVERIFY(QCoro::waitFor(StorageService::saveThemeMode(QStringLiteral("light"))).ok());
        QVERIFY(QCoro::waitFor(StorageService::cacheData(QStringLiteral("fundHistory"), Json::array({{{"id", 1}}}))).ok());
        const QByteArray before = bytesOf(prefs);
        QVERIFY(disk.makeReadOnly());
        const auto writable = qScopeGuard([&] { disk.makeWritable(); });

        QCOMPARE(QCoro::waitFor(StorageService::saveThemeMode(QStringLiteral("dark"))).error,
                 QStringLiteral("could not write the preferences file (access denied)"));
        QCOMPARE(QCoro::waitFor(StorageService::cacheData(QStringLiteral("fundHistory"), Json::array({{{"id", 2}}}))).error,
                 QStringLiteral("could not write the \"fundHistory\" cache file (access denied)"));
        QCOMPARE(bytesOf(prefs), before);
    }

    // The shared receipt picture: sharing the same receipt again on a full disk keeps the
    // picture before and says why.
    void sharedPictureStaysWhole()
    {
        QString error;
        const QString path = ShareSheet::writeSharedFile(QStringLiteral("receipt_42.png"), QByteArray(3000, 'a'), &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        FileWrites::setFullDiskForTests(ShareSheet::shareFolder(), 1000);
        QVERIFY(ShareSheet::writeSharedFile(QStringLiteral("receipt_42.png"), QByteArray(3000, 'b'), &error).isEmpty());
        QCOMPARE(error, QStringLiteral("could not save the picture (disk full)"));
        QCOMPARE(bytesOf(path), QByteArray(3000, 'a'));
        QFile::remove(path);
    }

    // The writer alone: a fill that stops, and one the disk cuts, leave the old file.
    void replaceKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("entry"));
        QVERIFY(FileWrites::replace(path, QByteArray("old text")).ok());
        const FileWrites::Result stopped = FileWrites::replace(path, [](QIODevice &out) {
            out.write("new");
            return false;
        });
        QCOMPARE(stopped.cause, FileWrites::Cause::Refused);
        FileWrites::setFullDiskForTests(dir.path(), 4);
        QCOMPARE(FileWrites::replace(path, QByteArray("new text")).cause, FileWrites::Cause::DiskFull);
        QCOMPARE(FileWrites::probe(dir.path(), 10), FileWrites::Cause::DiskFull);
        QCOMPARE(bytesOf(path), QByteArray("old text"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"entry"});
    }

    // Writes that leave the file at its size within one millisecond still read back: QSettings
    // reads a file again only when its size or time changed.
    void sameSizeWritesReadBack()
    {
        StorageSandbox sandbox(StorageSandbox::Secure::Memory);
        for (int i = 10; i < 40; ++i) {
            const QString ip = QStringLiteral("10.0.0.%1").arg(i);
            QVERIFY(QCoro::waitFor(StorageService::setPrinterIp(ip)).ok());
            QCOMPARE(QCoro::waitFor(StorageService::getPrinterIp()), ip);
            QCOMPARE(sandbox.pref(QStringLiteral("printer_ip_address")), std::optional<QString>(ip));
        }
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
