#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "ui/TMdiTiler.h"

namespace {
// The area shown with three plain windows, each lower and further right.
QList<QMdiSubWindow *> openThree(QMdiArea &mdi)
{
    mdi.resize(800, 600);
    mdi.show();
    QList<QMdiSubWindow *> wins;
    for (int i = 0; i < 3; ++i) {
        wins << mdi.addSubWindow(new QWidget);
        wins.last()->setWindowTitle(QString::number(i));
        wins.last()->setGeometry(40 * i, 30 * i, 200, 150);
        wins.last()->show();
    }
    return wins;
}
} // namespace

// "Разместить все" with a maximized window: the window active before stays
// active and on top, whichever window was maximized.
class TestMdiTiler : public QObject
{
    Q_OBJECT

private slots:
    void activeStaysOnTop_data();
    void activeStaysOnTop();
    void aWindowShownAgainFromMinimizedEndsTheTiling();
};

void TestMdiTiler::activeStaysOnTop_data()
{
    QTest::addColumn<int>("maximized");   // -1: none
    QTest::addColumn<int>("active");
    QTest::newRow("none maximized") << -1 << 1;
    QTest::newRow("the active one maximized") << 1 << 1;
    // As a radio panel comes back maximized while a trace view is active.
    QTest::newRow("another maximized") << 0 << 2;
}

void TestMdiTiler::activeStaysOnTop()
{
    QFETCH(int, maximized);
    QFETCH(int, active);
    QMdiArea mdi;
    const QList<QMdiSubWindow *> wins = openThree(mdi);
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto *tiler = new TMdiTiler(&mdi);
    // A window maximized while another stays active, as the panels' places do it.
    mdi.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    if (maximized >= 0)
        wins.at(maximized)->showMaximized();
    mdi.setActiveSubWindow(wins.at(active));
    mdi.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    QCoreApplication::processEvents();
    QCOMPARE(mdi.activeSubWindow(), wins.at(active));

    QSignalSpy activated(&mdi, &QMdiArea::subWindowActivated);
    tiler->tile();
    QCoreApplication::processEvents();
    QCOMPARE(mdi.activeSubWindow(), wins.at(active));
    QCOMPARE(activated.count(), 0);
    QCOMPARE(mdi.subWindowList(QMdiArea::StackingOrder).last(), wins.at(active));
    for (QMdiSubWindow *w : wins)
        QVERIFY2(!w->isMaximized(), qPrintable(w->windowTitle()));
}

// A window minimized as the area was tiled, shown again and moved past the
// viewport's edge: the scroll bars that brings tile nothing again.
void TestMdiTiler::aWindowShownAgainFromMinimizedEndsTheTiling()
{
    QMdiArea mdi;
    mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QList<QMdiSubWindow *> wins = openThree(mdi);
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto *tiler = new TMdiTiler(&mdi);
    wins.at(2)->showMinimized();
    tiler->tile();
    QCoreApplication::processEvents();
    const QRect tiled = wins.at(0)->geometry();
    wins.at(2)->showNormal();
    const QPoint past(700, 500);   // past the viewport's bottom right corner
    wins.at(2)->move(past);
    QCoreApplication::processEvents();
    QCOMPARE(wins.at(2)->pos(), past);
    QVERIFY(mdi.verticalScrollBar()->isVisible());
    QCOMPARE(wins.at(0)->geometry(), tiled);
    QVERIFY(!tiler->isTiled());
}

QTEST_MAIN(TestMdiTiler)
#include "tst_mditiler.moc"
