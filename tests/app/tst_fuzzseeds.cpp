// The seed corpora of the fuzz targets are those the generator makes from the
// program's own encoders: each seed committed under tests/<area>/corpus/
// <target>/ byte for byte. With K516_WRITE_FUZZ_SEEDS=1 in the environment
// the test writes them there first (after a change of a wire format).
// The configuration file target's corpus also runs through its body here.
#include <QtTest>

#include <QDir>
#include <QFile>

#include "app/TK526.h"
#include "support/TConfigFileFuzzTarget.h"
#include "support/TFuzzSeeds.h"
#include "tests/support/TMainWindowFixture.h"

class TestFuzzSeeds : public QObject, private TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void seeds_data();
    void seeds();
    void configFileCorpus_data();
    void configFileCorpus();

private:
    static QString corpusDir(const QString &target)
    {
        return QStringLiteral(K516_SOURCE_DIR "/tests/") + fuzzArea(target) + QStringLiteral("/corpus/") + target;
    }

    QList<TFuzzSeed> all;
};

void TestFuzzSeeds::initTestCase()
{
    setUpCase();
    resetState();
    openWindow();
    all = fuzzWireSeeds() + fuzzConfigFileSeeds(*w);
    if (qEnvironmentVariableIntValue("K516_WRITE_FUZZ_SEEDS") != 1)
        return;
    for (const TFuzzSeed &s : qAsConst(all)) {
        QDir().mkpath(corpusDir(s.target));
        QFile f(corpusDir(s.target) + QLatin1Char('/') + s.name);
        QVERIFY2(f.open(QIODevice::WriteOnly) && f.write(s.bytes) == s.bytes.size(), qPrintable(f.fileName()));
    }
}

void TestFuzzSeeds::cleanupTestCase()
{
    closeWindow();
    tearDownCase();
}

void TestFuzzSeeds::seeds_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    for (const TFuzzSeed &s : qAsConst(all))
        QTest::newRow(qPrintable(s.target + QLatin1Char('/') + s.name)) << s.target << s.name << s.bytes;
}

void TestFuzzSeeds::seeds()
{
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFile f(corpusDir(target) + QLatin1Char('/') + name);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName() + QStringLiteral(" missing")));
    QCOMPARE(f.readAll(), bytes);
}

void TestFuzzSeeds::configFileCorpus_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(corpusDir(QStringLiteral("fuzz_configfile")));
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestFuzzSeeds::configFileCorpus()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray input = f.readAll();
    fuzzConfigFile(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QTEST_MAIN(TestFuzzSeeds)
#include "tst_fuzzseeds.moc"
