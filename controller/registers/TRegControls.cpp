/*
 * Builds the small controls of the dial editors and, apart from the group box itself, adds them
 * straight to a layout the caller names. A caller first gets a group and its layout, then passes
 * that layout to the other builders, so the new widgets become children of the group and are
 * deleted with it. Nothing is connected here; signals are the caller's work, after the start
 * values are set.
 */
#include "controller/registers/TRegControls.h"

#include <QDial>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const int DialSize = 44;
const int TextW = 52;
} // namespace

QDial *TRegControls::addDial(QBoxLayout *into, const Dial &d)
{
    auto *dial = new QDial;
    dial->setObjectName(QString::fromLatin1(d.name));
    // The range comes before the value, which is clamped to the range in force.
    dial->setRange(d.min, d.max);
    dial->setPageStep(d.page);
    dial->setValue(d.start);
    dial->setInvertedAppearance(d.inverted);
    dial->setInvertedControls(d.invertedControls);
    dial->setNotchesVisible(true);
    dial->setNotchTarget(d.notchTarget);
    dial->setFixedSize(DialSize, DialSize);
    into->addWidget(dial, 0, Qt::AlignHCenter);
    auto *ends = new QHBoxLayout;
    ends->setSpacing(2);
    ends->addWidget(new QLabel(d.low));
    ends->addStretch();
    ends->addWidget(new QLabel(d.unit));
    ends->addStretch();
    ends->addWidget(new QLabel(d.high));
    into->addLayout(ends);
    return dial;
}

QLineEdit *TRegControls::addText(QBoxLayout *into, const char *name, const QString &text, Qt::Alignment align)
{
    auto *e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(align);
    e->setFixedWidth(TextW);
    into->addWidget(e, 0, Qt::AlignHCenter);
    return e;
}

QDoubleSpinBox *TRegControls::addSpin(QBoxLayout *into, const char *name, double min, double max, double step,
                                      double start)
{
    auto *s = new QDoubleSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setDecimals(1);
    // Decimals and range precede the value: under a spin box's default range, which starts at 0, a
    // start of -12 would become 0.
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(start);
    s->setAlignment(Qt::AlignCenter);
    into->addWidget(s, 0, Qt::AlignHCenter);
    return s;
}

QGroupBox *TRegControls::group(const char *name, const QString &title, bool checkable, QBoxLayout **layout)
{
    auto *g = new QGroupBox(title);
    g->setObjectName(QString::fromLatin1(name));
    // A checkable group starts out checked, and unchecking it disables its children.
    g->setCheckable(checkable);
    auto *v = new QVBoxLayout(g);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    if (layout)
        *layout = v;
    return g;
}

QString TRegControls::number(double x)
{
    // Negative zero compares equal as well, so it is shown without a sign.
    if (x == 0)
        return QStringLiteral("0");
    return QString::number(x, 'g', 6);
}
