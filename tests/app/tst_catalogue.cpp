// Every text the program looks up for translation can be reached by a
// catalogue: lupdate, run over the sources, extracts it under the context it
// is looked up in. The lookups are recorded by a translator while every
// window of both controller editions and of the terminal is built.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <cstring>

#include "app/TK526.h"
#include "app/TTermFile.h"
#include "controller/diagnostics/WDevReportPortLtAud.h"
#include "controller/diagnostics/WDevReportPortLtGm.h"
#include "controller/diagnostics/WDevReportPortLtSm.h"
#include "controller/diagnostics/WDevReportPortNtAud.h"
#include "controller/diagnostics/WDevReportPortNtDm.h"
#include "controller/diagnostics/WDevReportPortNtDmApp.h"
#include "controller/diagnostics/WDevReportPortNtDmCdc.h"
#include "controller/diagnostics/WDevReportPortNtDmIp.h"
#include "controller/diagnostics/WDevReportPortNtDmMac.h"
#include "controller/diagnostics/WDevReportPortNtDmOtg.h"
#include "controller/diagnostics/WDevReportPortNtDmTcp.h"
#include "controller/diagnostics/WDevReportPortNtDmUdp.h"
#include "controller/diagnostics/WDevReportPortNtDmXnl.h"
#include "controller/diagnostics/WDevReportPortNtGm.h"
#include "controller/diagnostics/WDevReportPortNtRep.h"
#include "controller/diagnostics/WDevReportPortNtSmAcc.h"
#include "controller/diagnostics/WDevReportPortNtSmRad.h"
#include "controller/diagnostics/WDevReportPortPage.h"
#include "controller/reports/WDevLtReportGeneralSys.h"
#include "controller/reports/WDevLtReportNetApp.h"
#include "controller/reports/WDevLtReportNetIp.h"
#include "controller/reports/WDevLtReportNetMac.h"
#include "controller/reports/WDevLtReportNetUdp.h"
#include "controller/reports/WDevNtReportGeneralSys.h"
#include "controller/reports/WDevNtReportNetApp.h"
#include "controller/reports/WDevNtReportNetArp.h"
#include "controller/reports/WDevNtReportNetIp.h"
#include "controller/reports/WDevNtReportNetMac.h"
#include "controller/reports/WDevNtReportNetUdp.h"
#include "controller/reports/WDevReportGeneralExt.h"
#include "controller/reports/WDevReportGeneralPhy.h"
#include "controller/reports/WDevReportNetChJBuf.h"
#include "controller/reports/WDevReportNetChLcp.h"
#include "controller/reports/WDevReportNetChRtp.h"
#include "controller/reports/WDevReportNetChRtpc.h"
#include "controller/reports/WDevReportNetChTcp.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "terminal/engine/TTermNetDefaults.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TScriptedDialogs.h"

namespace {

// A (context, source text) pair as "context|source".
using TMessages = QSet<QString>;

// The key must have the same form as the one extract() builds from the catalogue, or the set
// difference in unreached() would report every text. The context "WTraceView" with the source
// "Старт" gives "WTraceView|Старт".
QString message(const char *context, const char *source)
{
    return QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(source);
}

// Records every lookup; translates nothing.
class TLookupRecorder : public QTranslator
{
public:
    // A QTranslator without a loaded catalogue calls itself empty; this one loads none and still
    // has to pass for a filled one when it is installed.
    bool isEmpty() const override { return false; }
    // The null string returned tells Qt that there is no translation here, so the lookup ends with
    // the source text and the windows look as they would without the recorder. Contexts that begin
    // with Q are skipped except "QObject": "QFileDialog" is left out, while a text looked up
    // through QObject::tr() is kept. A program class whose name began with Q would be skipped as
    // well.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Qt's own classes look up their texts in Qt's catalogue.
        if (context && source && *source && !(context[0] == 'Q' && std::strcmp(context, "QObject") != 0)) {
            // tr() may be called from any thread, so the set is guarded here and in taken() and
            // clear().
            QMutexLocker lock(&mutex);
            seen.insert(message(context, source));
        }
        return QString();
    }
    TMessages taken() const
    {
        QMutexLocker lock(&mutex);
        return seen;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        seen.clear();
    }

private:
    // Both members are mutable because translate() is const in QTranslator and yet has to lock and
    // insert.
    mutable QMutex mutex;
    mutable TMessages seen;
};

// What lupdate says of the given sources: the messages it extracts and its
// warnings (a tr() it cannot place in a context, a class without Q_OBJECT).
struct TExtracted
{
    TMessages messages;
    QStringList warnings;
    // Empty on success. Callers test it first, since after a failure the messages and warnings may
    // be missing or incomplete.
    QString error;
};

// Runs lupdate into a temporary catalogue, sorts its output into progress lines and warnings, and
// reads the catalogue back as context and source pairs. A failure is returned in the error field
// and not raised, so the calling test can print it.
TExtracted extract(const QStringList &sources)
{
    TExtracted out;
    const QString tool = QStringLiteral(K516_LUPDATE);
    if (!QFile::exists(tool)) {
        out.error = QStringLiteral("lupdate not found (%1): the toolkit's tools package is missing").arg(tool);
        return out;
    }
    // The directory is new for each call and removed on return, so lupdate finds no older
    // catalogue whose messages it would merge into this one.
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("all.ts"));
    QProcess p;
    // The sources are given as relative paths such as "app", which lupdate resolves against this
    // directory.
    p.setWorkingDirectory(QStringLiteral(K516_SOURCE_DIR));
    // Standard error is merged in so that warnings written there are seen by the scan of the
    // output below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, QStringList{QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                              QStringLiteral("-I"), QStringLiteral(K516_SOURCE_DIR)}
                      + sources + QStringList{QStringLiteral("-ts"), ts});
    // Two minutes, as the default wait of QProcess is 30 seconds. A tool that does not start also
    // ends in the failure branch, because waitForFinished() is then false.
    const int LupdateMs = 120000;
    if (!p.waitForFinished(LupdateMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = QStringLiteral("lupdate failed: ") + QString::fromLocal8Bit(p.readAll());
        return out;
    }
    // Only the known progress lines are dropped; whatever else lupdate prints counts as a warning.
    // New wording in its progress output would therefore fail lupdateHasNoWarnings() until its
    // prefix is added here.
    for (const QString &line : QString::fromLocal8Bit(p.readAll()).split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1String("Scanning ")) || l.startsWith(QLatin1String("Updating "))
            || l.startsWith(QLatin1String("Found ")) || l.startsWith(QLatin1String("Removed "))
            || l.startsWith(QLatin1String("Kept ")))
            continue;
        out.warnings << l;
    }
    QFile f(ts);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("lupdate wrote no catalogue ") + ts;
        return out;
    }
    // A catalogue gives the name of a context ahead of its messages, so the last name read belongs
    // to each source that follows. The loop also ends on malformed XML, since atEnd() is true
    // after an error, and hasError() then tells the two endings apart.
    QXmlStreamReader xml(&f);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            out.messages.insert(context + QLatin1Char('|') + xml.readElementText());
    }
    if (xml.hasError())
        out.error = QStringLiteral("catalogue unreadable: ") + xml.errorString();
    return out;
}

// The looked-up messages no catalogue can reach, sorted.
QStringList unreached(const TMessages &looked, const TMessages &extracted)
{
    // Only this direction matters: a text that was extracted but not looked up is no fault. The
    // sort gives the list a fixed order, which QSet does not have and the comparison in
    // checkCatchesUnmarkedTexts() needs.
    QStringList out = (looked - extracted).values();
    out.sort();
    return out;
}

// Names the program's own directories that exist under the source root. The tests are left out, as
// the sample classes below hold texts that are meant to be unreachable.
QStringList programSources()
{
    QStringList out;
    for (const char *d : {"app", "controller", "link", "terminal", "ui"})
        if (QDir(QStringLiteral(K516_SOURCE_DIR "/") + QLatin1String(d)).exists())
            out << QLatin1String(d);
    return out;
}

// A report page as its window builds it for a record of its kind.
template <class P> QWidget *reportPage(QWidget *tabs)
{
    // The template gives page classes of different types one function signature, so that their
    // makers fit in a single table. A class without a constructor for these three arguments does
    // not compile here.
    return new P(tabs, 10, 0);
}

} // namespace

// A table the check must catch: one caption marked, one not, both looked up
// through tr() of a variable.
class TSampleUnmarkedTable : public QObject
{
    Q_OBJECT
public:
    // Both rows are looked up at run time through tr(r), but lupdate reads only the source and
    // cannot know what r holds. It extracts the row marked with QT_TR_NOOP and misses the other.
    static QStringList captions()
    {
        static const char *const rows[] = {QT_TR_NOOP("Отмеченный текст"), "Неотмеченный текст"};
        QStringList out;
        for (const char *r : rows)
            out << tr(r);
        return out;
    }
};

// Texts marked in a base class and looked up under the concrete class.
class TSampleBase : public QObject
{
    Q_OBJECT
public:
    // lupdate files this text under the class that encloses the mark, here TSampleBase.
    static const char *caption() { return QT_TR_NOOP("Текст базы"); }
};

class TSampleDerived : public TSampleBase
{
    Q_OBJECT
public:
    // className() gives "TSampleDerived" at run time, so the lookup uses a context in which
    // lupdate has put no such text.
    QString shown() const { return QCoreApplication::translate(metaObject()->className(), caption()); }
};

// Compares two sets: the texts looked up while the program's windows are built, and the texts
// lupdate extracts from the sources. The first test runs the comparison on samples with known
// gaps, which shows that it can fail; the last runs it on the program.
class TestCatalogue : public QObject, private TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void checkCatchesUnmarkedTexts();
    void lupdateHasNoWarnings();
    void everyLookedUpTextIsExtracted();

private:
    // Installed for the whole run and shared by the tests, so each test that reads it clears it
    // first.
    TLookupRecorder recorder;
};

void TestCatalogue::initTestCase()
{
    setUpCase();
    QCoreApplication::installTranslator(&recorder);
}

void TestCatalogue::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&recorder);
    tearDownCase();
}

void TestCatalogue::checkCatchesUnmarkedTexts()
{
    // The check run over this file: the unmarked row and the text looked up
    // outside the context it was marked in are reported, the marked row is not.
    const TExtracted x = extract({QStringLiteral("tests/app/tst_catalogue.cpp")});
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    recorder.clear();
    QCOMPARE(TSampleUnmarkedTable::captions().size(), 2);
    QVERIFY(!TSampleDerived().shown().isEmpty());
    const QStringList missing = unreached(recorder.taken(), x.messages);
    // Of the three sample lookups two must be missing, in sorted order: "TSampleDerived" comes
    // before "TSampleUnmarkedTable".
    QCOMPARE(missing, QStringList({QString::fromUtf8("TSampleDerived|Текст базы"),
                                   QString::fromUtf8("TSampleUnmarkedTable|Неотмеченный текст")}));
    // The marked row could also be absent from the list because its lookup was not recorded; this
    // shows that it was extracted.
    QVERIFY(x.messages.contains(QString::fromUtf8("TSampleUnmarkedTable|Отмеченный текст")));
}

void TestCatalogue::lupdateHasNoWarnings()
{
    // A QT_TR_NOOP outside a class or a tr() lupdate cannot place is a text
    // no catalogue reaches.
    const TExtracted x = extract(programSources());
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    QVERIFY2(x.warnings.isEmpty(), qPrintable(x.warnings.join(QLatin1Char('\n'))));
}

// Opens and closes the windows for both controller images, builds the report pages directly,
// closes the main window and only then compares the recording with the catalogue.
void TestCatalogue::everyLookedUpTextIsExtracted()
{
    TScriptedDialogs dialogs;
    resetState();
    QSettings().setValue(QLatin1String(TTermNetDefaults::CtrlIpKey), QStringLiteral("127.0.0.1"));
    // Cleared just before the main window is made, so that texts looked up during its construction
    // are counted.
    recorder.clear();
    openWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->serviceLevel().setLevel(10);
    TTermFile t;
    std::memset(&t, 0, sizeof t);
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    for (bool nt : {true, false}) {
        const TDevFile img = controllerImage(nt);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        // The map is read again after each image is adopted. The loop walks a local copy, so
        // opening and closing windows cannot disturb the iteration.
        const QMap<QString, int> map = w->windows().map();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // The value packs the kind above bit 23 and the id in bits 8 to 23; the low byte is
            // ignored here. 0x02001F00 gives kind 2 and id 31, the one id of kind 2 that is
            // opened.
            const int kind = it.value() >> 24, id = it.value() >> 8 & 0xFFFF;
            if ((kind == 2 && id != 31) || (kind == 0 && (id == 4 || id == 5)))
                continue;   // transfer tasks: they post requests to the link
            // Opened by value but found by key, so this also checks that the window is registered
            // under its name in the map.
            w->winOpen(it.value());
            QMdiSubWindow *sub = w->windows().find(it.key());
            QVERIFY2(sub, qPrintable(it.key()));
            // Closed on its own request, as the user closes it.
            QObject *closer = sub->metaObject()->indexOfSignal("reqClose(QString,bool)") >= 0 ? sub : sub->widget();
            // The window may be deleted later from the event loop. The guard turns null when that
            // happens, and QTRY_VERIFY2 keeps processing events until then, so the next window
            // opens after this one is gone.
            QPointer<QMdiSubWindow> guard(sub);
            // Invoking a signal by name emits it. The call fails when neither the subwindow nor
            // its widget has reqClose(QString,bool).
            QVERIFY(QMetaObject::invokeMethod(closer, "reqClose", Q_ARG(QString, it.key()), Q_ARG(bool, true)));
            QTRY_VERIFY2(guard.isNull(), qPrintable(it.key()));
        }
    }
    // The report pages the windows build from records of their kind.
    QTabWidget tabs;
    tabs.resize(380, 300);
    using Maker = QWidget *(*)(QWidget *);
    // The list is kept by hand: a page class that is missing here has its texts checked only if
    // one of the windows opened above builds it.
    const Maker pages[] = {
        &reportPage<WDevLtReportGeneralSys>,
        &reportPage<WDevNtReportGeneralSys>,
        &reportPage<WDevReportGeneralExt>,
        &reportPage<WDevReportGeneralPhy>,
        &reportPage<WDevLtReportNetApp>,
        &reportPage<WDevLtReportNetIp>,
        &reportPage<WDevLtReportNetMac>,
        &reportPage<WDevLtReportNetUdp>,
        &reportPage<WDevNtReportNetApp>,
        &reportPage<WDevNtReportNetArp>,
        &reportPage<WDevNtReportNetIp>,
        &reportPage<WDevNtReportNetMac>,
        &reportPage<WDevNtReportNetUdp>,
        &reportPage<WDevReportNetChJBuf>,
        &reportPage<WDevReportNetChLcp>,
        &reportPage<WDevReportNetChRtp>,
        &reportPage<WDevReportNetChRtpc>,
        &reportPage<WDevReportNetChTcp>,
        &reportPage<WDevReportPortLtAud>,
        &reportPage<WDevReportPortLtGm>,
        &reportPage<WDevReportPortLtSm>,
        &reportPage<WDevReportPortNtAud>,
        &reportPage<WDevReportPortNtDm>,
        &reportPage<WDevReportPortNtDmApp>,
        &reportPage<WDevReportPortNtDmCdc>,
        &reportPage<WDevReportPortNtDmIp>,
        &reportPage<WDevReportPortNtDmMac>,
        &reportPage<WDevReportPortNtDmOtg>,
        &reportPage<WDevReportPortNtDmTcp>,
        &reportPage<WDevReportPortNtDmUdp>,
        &reportPage<WDevReportPortNtDmXnl>,
        &reportPage<WDevReportPortNtGm>,
        &reportPage<WDevReportPortNtRep>,
        &reportPage<WDevReportPortNtSmAcc>,
        &reportPage<WDevReportPortNtSmRad>,
    };
    for (Maker make : pages)
        delete make(&tabs);
    // Texts looked up per value.
    for (quint16 v = 0; v < 8; ++v)
        WDevReportPortPage::gmState(v);
    // Closed before the recording is read, so texts looked up during closing count as well.
    QCOMPARE(closeWindow(), QStringList());

    const TExtracted x = extract(programSources());
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    const TMessages looked = recorder.taken();
    // Guards against an empty pass: with nothing recorded the difference would be empty and the
    // test would succeed without checking a text.
    QVERIFY(looked.size() > 100);
    const QStringList missing = unreached(looked, x.messages);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("; "))));
}

// The classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after them.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
