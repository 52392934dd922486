#pragma once

#include <QString>

class QBoxLayout;
class QDial;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QWidget;

// Control builders of the dial editors: a dial with its end labels and
// unit, the read-only text field beside it, a checkable group.
class TRegControls
{
public:
    struct Dial
    {
        const char *name;
        int min, max, page, start;
        bool inverted;
        double notchTarget;
        QString low, high, unit;  // end labels, left and right, and unit
        bool invertedControls = false;   // keys and wheel turned round as well
    };

    static QDial *addDial(QBoxLayout *into, const Dial &d);
    static QLineEdit *addText(QBoxLayout *into, const char *name, const QString &text,
                              Qt::Alignment align = Qt::AlignCenter);
    static QDoubleSpinBox *addSpin(QBoxLayout *into, const char *name, double min, double max, double step,
                                   double start);
    // A group box with a vertical layout; *layout receives it.
    static QGroupBox *group(const char *name, const QString &title, bool checkable, QBoxLayout **layout);

    // The shortest form of at most six significant digits ("-11", "-19.1").
    static QString number(double x);
};
