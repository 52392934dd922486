// Every input of the committed corpora of the wire fuzz targets run through
// its target's body, in both builds: the seeds and the regression inputs of
// faults once found must pass. A broken invariant aborts the test.
#include <QtTest>

#include <QDir>
#include <QFile>

#include "support/TFuzzApp.h"
#include "support/TNetFuzzTargets.h"
#include "support/TPanelFuzzTarget.h"
#include "support/TReportFuzzTarget.h"
#include "support/TUsbReplyFuzzTarget.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

namespace {
using Body = void (*)(const uint8_t *, size_t);

struct Target
{
    const char *area;
    const char *name;
    Body body;
};

const Target Targets[] = {
    {"terminal", "fuzz_netxcmp", fuzzNetXcmpStream},
    {"terminal", "fuzz_netrtp", fuzzNetDatagrams},
    {"panels", "fuzz_panelxcmp", fuzzPanelXcmp},
    {"link", "fuzz_usbreply", fuzzUsbReplies},
    {"reports", "fuzz_reports", fuzzReportRecords},
};
} // namespace

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initResources(); }
    void corpus_data();
    void corpus();
    void machineNotesPass();
};

void TestFuzzCorpus::corpus_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    for (int t = 0; t < int(std::size(Targets)); ++t) {
        const QDir dir(QStringLiteral(K516_SOURCE_DIR "/tests/%1/corpus/%2")
                           .arg(QLatin1String(Targets[t].area), QLatin1String(Targets[t].name)));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), qPrintable(dir.path() + QStringLiteral(": no corpus")));
        for (const QString &f : files)
            QTest::newRow(qPrintable(QLatin1String(Targets[t].name) + QLatin1Char('/') + f)) << t << dir.filePath(f);
    }
}

void TestFuzzCorpus::corpus()
{
    QFETCH(int, target);
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray input = f.readAll();
    Targets[target].body(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// The font database's notes on what the installed fonts lack are the
// machine's, not the program's: they do not end a fuzz run.
void TestFuzzCorpus::machineNotesPass()
{
    const QtMessageHandler previous = qInstallMessageHandler(fuzzWarningsFatal);
    qWarning("  OpenType support missing for \"DejaVu Sans\", script 9");
    qWarning("QFontDatabase: Cannot find font directory /nowhere/fonts.");
    qInstallMessageHandler(previous);
}

QTEST_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
