// TDialogParts::fitValue over every kind of box it widens: a width the
// window fixed grows to the widest value, a width the layout gives is left
// to the layout, and either way every value shows whole.
#include <QtTest>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <functional>

#include "ui/TDialogParts.h"
#include "ui/TUiFont.h"

namespace {

using TMake = std::function<QWidget *()>;

QComboBox *combo()
{
    auto *c = new QComboBox;
    c->addItems({QStringLiteral("Выкл"), QStringLiteral("Полудуплексный радиоканал"), QStringLiteral("Да")});
    return c;
}

QSpinBox *spin(int lo, int hi)
{
    auto *s = new QSpinBox;
    s->setRange(lo, hi);
    return s;
}

// The texts the box shows for its values: a combo box's items, a spin
// box's range ends as it writes them itself (and its special text).
QStringList valueTexts(QWidget *box)
{
    QStringList out;
    if (auto *c = qobject_cast<QComboBox *>(box)) {
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(box)) {
        for (double v : {d->minimum(), d->maximum()}) {
            d->setValue(v);
            out << d->findChild<QLineEdit *>()->text();
        }
    } else if (auto *i = qobject_cast<QSpinBox *>(box)) {
        for (int v : {i->minimum(), i->maximum()}) {
            i->setValue(v);
            out << i->findChild<QLineEdit *>()->text();
        }
    }
    return out;
}

// The values of a shown box that its field cuts.
QStringList cutValues(QWidget *box)
{
    QStringList cut;
    for (const QString &text : valueTexts(box)) {
        int field = 0, need = 0;
        if (auto *c = qobject_cast<QComboBox *>(box)) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
            need = c->fontMetrics().horizontalAdvance(text);
        } else {
            auto *s = static_cast<QAbstractSpinBox *>(box);
            QLineEdit *edit = s->findChild<QLineEdit *>();
            field = edit->width();
            need = edit->fontMetrics().horizontalAdvance(text) + 1 + 2 * 2;   // cursor, margins
        }
        if (need > field)
            cut << QStringLiteral("\"%1\" (%2 < %3)").arg(text).arg(field).arg(need);
    }
    return cut;
}

} // namespace

Q_DECLARE_METATYPE(std::function<QWidget *()>)

class TestDialogParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TUiFont::apply(); }   // the program's font
    void fitValue_data();
    void fitValue();
};

void TestDialogParts::fitValue_data()
{
    QTest::addColumn<TMake>("make");
    QTest::addColumn<int>("fixedWidth");   // 0: the layout gives the width
    QTest::addColumn<bool>("inGrid");      // in column 1 of a grid whose columns are fixed
    QTest::addColumn<bool>("widened");

    const TMake comboBox = [] { return combo(); };
    const TMake upperWider = [] { return spin(0, 100000); };
    const TMake lowerWider = [] { return spin(-10000, 10); };
    const TMake decimals = [] {
        auto *d = new QDoubleSpinBox;
        d->setRange(-999.5, 12);
        d->setDecimals(3);
        d->setSuffix(QStringLiteral(" дБ"));
        return d;
    };
    const TMake special = [] {
        QSpinBox *s = spin(0, 5);
        s->setSpecialValueText(QStringLiteral("выключено"));
        return s;
    };
    const TMake edit = [] { return new QLineEdit(QStringLiteral("a text longer than its box")); };

    QTest::newRow("combo box, narrow fixed width") << comboBox << 40 << false << true;
    QTest::newRow("combo box, wide fixed width") << comboBox << 400 << false << false;
    QTest::newRow("combo box, layout's width") << comboBox << 0 << false << false;
    QTest::newRow("combo box in a grid") << comboBox << 40 << true << true;
    QTest::newRow("spin box, upper end wider") << upperWider << 30 << false << true;
    QTest::newRow("spin box, lower end wider") << lowerWider << 30 << false << true;
    QTest::newRow("spin box, lower end wider, layout's width") << lowerWider << 0 << false << false;
    QTest::newRow("spin box, lower end wider, in a grid") << lowerWider << 30 << true << true;
    QTest::newRow("spin box, wide fixed width") << lowerWider << 300 << false << false;
    QTest::newRow("spin box, special text wider") << special << 30 << false << true;
    QTest::newRow("double spin box, decimals and suffix") << decimals << 30 << false << true;
    QTest::newRow("double spin box in a grid") << decimals << 30 << true << true;
    QTest::newRow("line edit: not a box of values") << edit << 30 << false << false;
}

// The box in a window as a settings page builds it, then shown.
void TestDialogParts::fitValue()
{
    QFETCH(TMake, make);
    QFETCH(int, fixedWidth);
    QFETCH(bool, inGrid);
    QFETCH(bool, widened);
    const int Caption = 160, Value = 40;   // the grid's column widths
    QWidget window;
    auto *grid = new QGridLayout(&window);
    grid->setColumnMinimumWidth(0, Caption);
    grid->setColumnMinimumWidth(1, Value);
    auto *caption = new QLabel(QStringLiteral("Время удержания канала после конца передачи"));
    grid->addWidget(caption, 0, 0, Qt::AlignLeft);
    QWidget *box = make();
    grid->addWidget(box, 0, 1, Qt::AlignLeft);
    if (fixedWidth > 0)
        box->setFixedWidth(fixedWidth);
    else
        box->resize(20, box->height());   // as a narrow window's layout left it
    const int need = TDialogParts::valueNeed(box);
    TDialogParts::fitValue(box, inGrid ? grid : nullptr);

    if (fixedWidth == 0) {
        // Still the layout's to size.
        QCOMPARE(box->minimumWidth(), 0);
        QCOMPARE(box->maximumWidth(), QWIDGETSIZE_MAX);
    } else {
        QCOMPARE(box->minimumWidth(), box->maximumWidth());
        QCOMPARE(box->width(), widened ? need : fixedWidth);
    }
    const int more = widened && inGrid ? qMax(0, need + 2 - Value) : 0;
    QCOMPARE(grid->columnMinimumWidth(1), Value + more);
    QCOMPARE(grid->columnMinimumWidth(0), Caption - more);
    QCOMPARE(caption->wordWrap(), more > 0 && caption->sizeHint().width() > Caption - more);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList cut = cutValues(box);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestDialogParts)
#include "tst_dialogparts.moc"
