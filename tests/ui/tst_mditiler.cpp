#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/TMdiTiler.h"

// "Разместить все" with a maximized window: the window active before stays
// active and on top, whichever window was maximized.
class TestMdiTiler : public QObject
{
    Q_OBJECT

private slots:
    void activeStaysOnTop_data();
    void activeStaysOnTop();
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
    mdi.resize(800, 600);
    mdi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto *tiler = new TMdiTiler(&mdi);
    QList<QMdiSubWindow *> wins;
    for (int i = 0; i < 3; ++i) {
        wins << mdi.addSubWindow(new QWidget);
        wins.last()->setWindowTitle(QString::number(i));
        wins.last()->setGeometry(40 * i, 30 * i, 200, 150);
        wins.last()->show();
    }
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

QTEST_MAIN(TestMdiTiler)
#include "tst_mditiler.moc"
