// The rows of a trace view against the shaped text they stand for: each
// row, at each horizontal scroll position, in pixels exactly what
// QPainter::drawText draws of the whole line in the view's font at the
// row's text position. On the platform the test runs on and, where an X
// server is reachable, on xcb.
#include <QtTest>

#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QWidget>

#include "ui/CTraceList.h"
#include "ui/TUiFont.h"

namespace {

// The view's own item options, as its delegate gets them.
class TTraceView : public CTraceList
{
public:
    using CTraceList::viewOptions;
};

// A datagram as the trace views write it: time, direction, then each byte
// as "0xAB, "; bytes whose digits are letters A to C, the characters whose
// advances are furthest above whole pixels in common fonts.
QString hexDump(int bytes)
{
    static const char Digits[] = "ABC";
    QString out = QStringLiteral("01:23:45:678; Rxp=>");
    for (int i = 0; i < bytes; ++i)
        out += QStringLiteral("0x") + QLatin1Char(Digits[i % 3]) + QLatin1Char(Digits[i / 3 % 3]) + QStringLiteral(", ");
    return out;
}

// One line drawn as shaped text on a widget like the view's viewport (tab
// stops scale with the resolution of the widget's screen), grabbed as it is.
class TShapedLine : public QWidget
{
public:
    TShapedLine(const QString &line, const QPointF &baseline, const QRect &clip, const QListView &like)
        : line(line), baseline(baseline), clip(clip)
    {
        setFont(like.font());
        setPalette(like.palette());
        resize(like.viewport()->size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setClipRect(clip);
        p.setFont(font());
        p.setPen(palette().color(QPalette::Text));
        p.drawText(baseline, line);
    }

private:
    QString line;
    QPointF baseline;
    QRect clip;
};

struct TRowKind
{
    const char *name;
    QString text;
};

QList<TRowKind> rowKinds()
{
    return {
        {"ASCII", QStringLiteral("01:23:45.678 <- ch 3 RTCP SR ssrc 0x1111 ntp 3912.55 rtp 56789 pkts 1024 oct 172032")},
        {"Cyrillic", QStringLiteral("Канал 3: ошибка записи в файл трассировки, направление неизвестно")},
        {"mixed", QStringLiteral("12:00:01.002 ch 1 -> XCMP 0xB41C Приём: 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF "
                                 "конец записи")},
        {"tabs", QStringLiteral("12:00:01.002\tRTP\tpt 8\tlen 172\tssrc 0x2222\tseq 4711")},
        {"long ASCII", hexDump(1500)},
        // Printable ASCII without a lower-case letter.
        {"upper-case ASCII", QStringLiteral("01:23:45:678; TX=>0A FF 00 1B 2C 3D 4E 5F 60 7A 8B 9C #$%&'()*+,-./ "
                                            "<>?@[\\]^_`{|}~ \"QWERTYUIOP\" ASDFGHJKL ZXCVBNM!")},
        {"long mixed", hexDump(700) + QStringLiteral(" Ошибка: пакет длиннее буфера ") + hexDump(700)},
    };
}

const char *const ChildVariable = "K516_TRACEROWS_CHILD";
const int ChildMs = 60000;   // the xcb run's bound

} // namespace

class TestTraceRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TUiFont::apply(); }   // the program's font
    void rowsAsShapedText();
    void rowsAsShapedTextOnXcb();

private:
    // The pixels of row in the viewport's picture that differ from the
    // line drawn as shaped text; an empty string when none.
    static QString rowDifference(TTraceView &view, const QImage &shot, int row, const QString &line);
};

QString TestTraceRows::rowDifference(TTraceView &view, const QImage &shot, int row, const QString &line)
{
    const QModelIndex index = view.model()->index(row, 0);
    QStyleOptionViewItem o = view.viewOptions();
    o.rect = view.visualRect(index);
    o.index = index;
    o.features |= QStyleOptionViewItem::HasDisplay;
    const QRect text = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &o, &view);
    const QRect band = o.rect.intersected(shot.rect());
    if (band.isEmpty())
        return QStringLiteral("row %1 out of sight").arg(row);
    // The row's text place: one pixel into the style's text rectangle of
    // the item, a line's height centred in it.
    const QFontMetrics fm(view.font());
    const int top = text.top() + (text.height() - fm.height()) / 2;
    TShapedLine shaped(line, QPointF(text.left() + 1, top + fm.ascent()), band, view);
    const QImage expected = shaped.grab().toImage().convertToFormat(shot.format());
    int differing = 0;
    int firstX = -1, lastX = -1;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (shot.pixel(x, y) != expected.pixel(x, y)) {
                ++differing;
                firstX = firstX < 0 ? x : qMin(firstX, x);
                lastX = qMax(lastX, x);
            }
    if (differing == 0)
        return QString();
    return QStringLiteral("%1 pixels differ between x %2 and %3 of %4").arg(differing).arg(firstX).arg(lastX).arg(band.width());
}

// Every kind of row, at scroll positions from the left end to the right
// end and back: the view draws what the shaped line draws.
void TestTraceRows::rowsAsShapedText()
{
    TTraceView view;
    view.setFocusPolicy(Qt::NoFocus);   // no current row drawn as such
    view.resize(420, 260);
    QStringList lines;
    for (const TRowKind &k : rowKinds())
        lines.prepend(k.text);   // the first kind in row 0
    view.addLines(lines);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QList<int> positions;
    const int Steps = 6;
    for (int i = 0; i <= Steps; ++i)
        positions << bar->maximum() * i / Steps;
    for (int i = Steps - 1; i >= 0; --i)
        positions << bar->maximum() * i / Steps + 3;   // back, between the stops of the way there
    QStringList problems;
    const QList<TRowKind> kinds = rowKinds();
    for (int at : positions) {
        bar->setValue(at);
        const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < kinds.size(); ++row) {
            const QString d = rowDifference(view, shot, row, kinds.at(row).text);
            if (!d.isEmpty())
                problems << QStringLiteral("%1 at scroll %2: %3").arg(QLatin1String(kinds.at(row).name)).arg(at).arg(d);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(QGuiApplication::platformName() + QLatin1Char('\n')
                                            + problems.join(QLatin1Char('\n'))));
}

// The same on a real X server, in a run of this program of its own.
void TestTraceRows::rowsAsShapedTextOnXcb()
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        QSKIP("the xcb run itself");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server: DISPLAY is not set");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("rowsAsShapedText")});
    QVERIFY(child.waitForStarted(ChildMs));
    if (!child.waitForFinished(ChildMs)) {
        child.kill();
        child.waitForFinished(ChildMs);
        QFAIL("the xcb run did not end in time");
    }
    const QString out = QString::fromLocal8Bit(child.readAll());
    if (out.contains(QLatin1String("could not connect to display")))
        QSKIP(qPrintable(QStringLiteral("no X server at DISPLAY ") + qEnvironmentVariable("DISPLAY")));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out));
}

QTEST_MAIN(TestTraceRows)
#include "tst_tracerows.moc"
