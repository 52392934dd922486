// Every window the trees offer, opened as a user's double click does, at
// the program's font: nothing lies outside the sub-window's visible
// content, no button, label, combo box text or spin box range end is cut
// or clipped by a parent, a wrapped caption has the height of its lines
// and the width of its longest word, every tab of a tab bar is in view, the
// title is not elided, on every page of every tab widget. Walks the trees,
// so windows added later are checked without a change here.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItem>

#include "app/CDevTree.h"
#include "app/TK526.h"
#include "app/TQtTranslation.h"
#include "controller/diagnostics/WDevReportPort.h"
#include "controller/ports/WDevRadioMode.h"
#include "link/TDevFifoBank.h"
#include "link/TFifo.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TTitleBarOption.h"
#include "tests/diagnostics/TPortRecord.h"
#include "tests/support/TScriptedDialogs.h"

namespace {

// The part of the sub-window below its title bar and inside its frame.
QRect visibleContent(QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    return sub->rect().adjusted(frame, title, -frame, -frame);
}

// Width a combo box needs to show text whole, as its own size hint counts it.
int comboNeed(QComboBox *c, const QString &text)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    const QSize content(c->fontMetrics().horizontalAdvance(text), c->fontMetrics().height());
    return c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, c).width();
}

// A combo box whose current or longest item does not fit it.
QStringList comboProblems(QComboBox *c, const QString &name)
{
    QStringList out;
    QString longest;
    for (int i = 0; i < c->count(); ++i)
        if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > c->fontMetrics().horizontalAdvance(longest))
            longest = c->itemText(i);
    for (const QString &text : {c->currentText(), longest}) {
        const int need = comboNeed(c, text);
        if (!text.isEmpty() && need > c->width())
            out << name + QStringLiteral(": combo box item \"") + text + QStringLiteral("\" cut (")
                       + QString::number(c->width()) + QStringLiteral(" < ") + QString::number(need)
                       + QLatin1Char(')');
    }
    out.removeDuplicates();
    return out;
}

// A spin box whose edit field cuts the text of either end of its range
// (the value as the box itself writes it, with its decimals): the text
// with the cursor's pixel and the field's margins of 2 each side.
QStringList spinProblems(QAbstractSpinBox *s, const QString &name)
{
    QStringList out;
    auto *edit = s->findChild<QLineEdit *>();
    if (!edit)
        return out;
    QStringList ends;
    {
        const QSignalBlocker quiet(s);
        if (auto *d = qobject_cast<QDoubleSpinBox *>(s)) {
            const double was = d->value();
            for (double v : {d->minimum(), d->maximum()}) {
                d->setValue(v);
                ends << edit->text();
            }
            d->setValue(was);
        } else if (auto *i = qobject_cast<QSpinBox *>(s)) {
            const int was = i->value();
            for (int v : {i->minimum(), i->maximum()}) {
                i->setValue(v);
                ends << edit->text();
            }
            i->setValue(was);
        }
    }
    const QFontMetrics fm = edit->fontMetrics();
    for (const QString &text : ends) {
        const int need = fm.horizontalAdvance(text) + 1 + 2 * 2;
        if (need > edit->width())
            out << name + QStringLiteral(": spin box value \"") + text + QStringLiteral("\" cut (")
                       + QString::number(edit->width()) + QStringLiteral(" < ") + QString::number(need)
                       + QLatin1Char(')');
    }
    out.removeDuplicates();
    return out;
}

// Tabs that lie outside their bar or its tab widget (reached only through
// the bar's scroll arrows).
QStringList tabProblems(QTabBar *bar, const QString &name)
{
    QStringList out;
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        // The bar itself may be wider than the tab widget that holds it.
        const QRect inParent(bar->mapToParent(r.topLeft()), r.size());
        const bool clipped = !bar->rect().contains(r)
                             || !QRect(QPoint(0, 0), bar->parentWidget()->size()).contains(inParent);
        if (clipped)
            out << name + QStringLiteral(": tab \"") + bar->tabText(i) + QStringLiteral("\" not in view (")
                       + QString::number(inParent.x()) + QLatin1Char('+') + QString::number(r.width())
                       + QStringLiteral(" of ") + QString::number(bar->parentWidget()->width()) + QLatin1Char(')');
    }
    return out;
}

// The title as the sub-window's title bar draws it: elided when too long.
QStringList titleProblems(QMdiSubWindow *sub)
{
    const QString title = sub->windowTitle();
    const QStyleOptionTitleBar opt = titleBarOption(sub);
    const int room = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, sub).width();
    if (opt.fontMetrics.elidedText(title, Qt::ElideRight, room) == title)
        return QStringList();
    return QStringList(title + QStringLiteral(": title elided (") + QString::number(room) + QStringLiteral(" < ")
                       + QString::number(opt.fontMetrics.horizontalAdvance(title)) + QLatin1Char(')'));
}

// A wrapped caption needs its lines' height at its width, and its longest
// word's width.
QStringList wrapProblems(QLabel *l, const QString &name)
{
    QStringList out;
    if (l->text().isEmpty())
        return out;
    const int need = l->heightForWidth(l->width());
    if (need > l->height())
        out << name + QStringLiteral(": wrapped text \"") + l->text() + QStringLiteral("\" cut (")
                   + QString::number(l->height()) + QStringLiteral(" high < ") + QString::number(need)
                   + QLatin1Char(')');
    const int least = l->minimumSizeHint().width();
    if (least > l->width())
        out << name + QStringLiteral(": wrapped text \"") + l->text() + QStringLiteral("\" cut (")
                   + QString::number(l->width()) + QStringLiteral(" wide < ") + QString::number(least)
                   + QLatin1Char(')');
    return out;
}

QString textOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return QLatin1Char('"') + b->text() + QLatin1Char('"');
    if (auto *l = qobject_cast<QLabel *>(w))
        return QLatin1Char('"') + l->text() + QLatin1Char('"');
    return QString();
}

// What is wrong with the window in sub, one line each.
QStringList problemsOf(QMdiSubWindow *sub)
{
    QStringList out;
    const QRect content = visibleContent(sub);
    const QString name = sub->windowTitle();
    for (QWidget *child : sub->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(sub) || child->isWindow())
            continue;
        // Parts of the sub-window's own frame and of scroll areas' insides.
        if (child->parentWidget() == sub && child != sub->widget())
            continue;
        bool scrolled = false;
        for (QWidget *p = child->parentWidget(); p && p != sub; p = p->parentWidget())
            scrolled = scrolled || p->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (scrolled)
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(child))
            out << tabProblems(bar, name);
        if (child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(child->mapTo(sub, QPoint(0, 0)), child->size());
        // A text clipped by an ancestor below the sub-window (a row under
        // the bottom of its tab page).
        const bool texted = (qobject_cast<QLabel *>(child) && !qobject_cast<QLabel *>(child)->text().isEmpty())
                            || qobject_cast<QAbstractButton *>(child);
        for (QWidget *p = child->parentWidget(); texted && p && p != sub; p = p->parentWidget()) {
            const QRect room(p->mapTo(sub, QPoint(0, 0)), p->size());
            if (!room.contains(r)) {
                out << name + QStringLiteral(": ") + QString::fromLatin1(child->metaObject()->className())
                           + QLatin1Char(' ') + child->objectName() + QLatin1Char(' ') + textOf(child) + QStringLiteral(" clipped by ")
                           + QString::fromLatin1(p->metaObject()->className()) + QLatin1Char(' ') + p->objectName();
                break;
            }
        }
        if (!content.contains(r))
            out << name + QStringLiteral(": ") + QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(' ')
                       + child->objectName() + QStringLiteral(" at ") + QString::number(r.x()) + QLatin1Char(',')
                       + QString::number(r.y()) + QLatin1Char(' ') + QString::number(r.width()) + QLatin1Char('x')
                       + QString::number(r.height()) + QStringLiteral(" outside ") + QString::number(content.x())
                       + QLatin1Char(',') + QString::number(content.y()) + QLatin1Char(' ')
                       + QString::number(content.width()) + QLatin1Char('x') + QString::number(content.height());
        if (auto *c = qobject_cast<QComboBox *>(child))
            out << comboProblems(c, name);
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(child))
            out << spinProblems(spin, name);
        if (auto *l = qobject_cast<QLabel *>(child); l && l->wordWrap())
            out << wrapProblems(l, name);
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(child))
            text = b->text();
        else if (auto *l = qobject_cast<QLabel *>(child))
            text = l->wordWrap() ? QString() : l->text();
        // A push button draws its text inside its frame (its size hint
        // also holds the style's least width, which cuts nothing).
        int need = child->sizeHint().width();
        if (auto *b = qobject_cast<QPushButton *>(child))
            need = b->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')))
                   + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b)
                   + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (!text.isEmpty() && need > child->width())
            out << name + QStringLiteral(": text \"") + text + QStringLiteral("\" cut (")
                       + QString::number(child->width()) + QStringLiteral(" < ")
                       + QString::number(need) + QLatin1Char(')');
    }
    return out;
}

// The window and every page of every tab widget, shown in turn.
QStringList everyPage(QMdiSubWindow *sub, const QString &where)
{
    QCoreApplication::processEvents();
    QStringList problems;
    for (const QString &p : problemsOf(sub))
        problems << p + where;
    for (QTabWidget *tabs : sub->findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString &p : problemsOf(sub))
                problems << p + QStringLiteral(" (page \"") + tabs->tabText(i) + QStringLiteral("\"") + where
                                + QLatin1Char(')');
        }
        tabs->setCurrentIndex(shown);
    }
    return problems;
}

} // namespace

class TestGeometry : public QObject, private TMainWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init()
    {
        resetState();
        QVERIFY(openShownWindow());
        w->resize(1800, 1400);
    }
    void cleanup() { QCOMPARE(closeWindow(), QStringList()); }

    void everyWindowFits_data();
    void everyWindowFits();
    void qtTextsInRussian();

private:
    QStringList openAll(CDevTree *tree, int *opened);
};

QStringList TestGeometry::openAll(CDevTree *tree, int *opened)
{
    QStringList problems;
    *opened = openTreeWindows(tree, [&](QMdiSubWindow *sub, const QString &) {
        problems << titleProblems(sub) << everyPage(sub, QString());
        // The pages of every mode of a radio port.
        if (auto *mode = sub->findChild<WDevRadioMode *>()) {
            QComboBox *modes = mode->modeCombo();
            const int shown = modes->currentIndex();
            for (int m = 0; m < modes->count(); ++m) {
                modes->setCurrentIndex(m);
                problems << everyPage(sub, QStringLiteral(", mode \"") + modes->itemText(m) + QLatin1Char('"'));
            }
            modes->setCurrentIndex(shown);
        }
        // The page set of every port mode of a port report, from a record
        // of that mode (the report runs without asking the link).
        if (auto *report = qobject_cast<WDevReportPort *>(sub))
            feedPortModes(report, w->documents().devImage().ident.model & 1, [&](int mode) {
                problems << everyPage(sub, QStringLiteral(", port mode ") + QString::number(mode));
            });
    });
    return problems;
}

void TestGeometry::everyWindowFits_data()
{
    QTest::addColumn<int>("edition");   // 1 NT, 0 LT, -1 the terminal tree
    QTest::addColumn<int>("level");
    for (int level : {1, 3, 5, 6, 8, 10}) {
        const QByteArray l = QByteArray::number(level);
        QTest::newRow("NT level " + l) << 1 << level;
        QTest::newRow("LT level " + l) << 0 << level;
        QTest::newRow("terminal level " + l) << -1 << level;
    }
}

void TestGeometry::everyWindowFits()
{
    QFETCH(int, edition);
    QFETCH(int, level);
    TScriptedDialogs dialogs;   // firmware file dialogs cancelled
    w->serviceLevel().setLevel(level);
    int opened = 0;
    QStringList problems;
    if (edition < 0) {
        w->newConfig().newTermConfig();
        problems = openAll(w->termTree(), &opened);
    } else {
        const TDevFile img = controllerImage(edition == 1);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        w->conn(true);   // the task items of a connected controller too
        problems = openAll(w->devTree(), &opened);
    }
    w->link()->stop();
    w->link()->wait();
    QVERIFY(opened >= 10);
    problems.removeDuplicates();
    for (const QString &p : problems)   // the failure message holds only the first ones
        qWarning("%s", qPrintable(p));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestGeometry::qtTextsInRussian()
{
    if (!TQtTranslation::install(qApp))
        QSKIP("Qt's translation catalogue (qttranslations5-l10n) is not installed");
    QFileDialog dialog(w);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
