/*
 * Builds a read-only table of connector contacts with three columns: number, assignment and logic
 * level. The constructor does all the work: it walks the Contacts array in order, translates the
 * marked texts and puts one label into each grid cell. The port record plays no part here, so a
 * change to the table means a change to the array alone.
 */
#include "controller/ports/WDevRadioLtSm.h"

#include <QGridLayout>
#include <QLabel>

namespace {
struct Contact
{
    const char *number;
    const char *assignment;   // translatable
    // Appended to the translated assignment as it stands. It is decoded as UTF-8 because it may
    // hold Cyrillic, as in row 2.
    const char *suffix;
    const char *level;        // translatable unless "-" or "~"
};

// QT_TRANSLATE_NOOP only marks a text for extraction, and the lookup is done by tr() in the
// constructor. The context must therefore stay the class name, or the translation is not found.
const Contact Contacts[] = {
    {"1", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Выход УНЧ (+), отключен"), "", "-"},
    {"2", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Вход управления"), " РТТ", QT_TRANSLATE_NOOP("WDevRadioLtSm", "0B/Z")},
    {"3", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Аудио вход, сигнала микрофона"), "", "~"},
    {"4", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Выход УНЧ (-), отключен"), "", "-"},
    {"5", QT_TRANSLATE_NOOP("WDevRadioLtSm", "GND, корпус"), "", QT_TRANSLATE_NOOP("WDevRadioLtSm", "0В")},
    {"6", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Цифровой вход, отключен"), "", "-"},
    {"7", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Выход цифрового питания +5В, 100мА"), "",
     QT_TRANSLATE_NOOP("WDevRadioLtSm", "+5В/0В")},
    {"8", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Выход аналогового питания +9В, 100мА"), "",
     QT_TRANSLATE_NOOP("WDevRadioLtSm", "+9В/0В")},
    {"9", QT_TRANSLATE_NOOP("WDevRadioLtSm", "GND, корпус"), "", QT_TRANSLATE_NOOP("WDevRadioLtSm", "0В")},
    {"10", QT_TRANSLATE_NOOP("WDevRadioLtSm", "Аудио выход, сигнала приемника радиостанции"), "", "~"},
};
}

WDevRadioLtSm::WDevRadioLtSm(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    auto *table = new QWidget(this);
    table->setFixedWidth(width());
    auto *g = new QGridLayout(table);
    g->setSpacing(2);
    g->setContentsMargins(2, 2, 2, 2);
    // Shares of the page width, adding up to 1. The minimum widths must be set before the first
    // add() call, which compares each text with them.
    const double cols[3] = {0.10, 0.70, 0.20};
    for (int c = 0; c < 3; ++c)
        g->setColumnMinimumWidth(c, share(cols[c]));
    auto add = [table, g](const QString &text, int row, int col, Qt::Alignment a) {
        auto *l = new QLabel(text, table);
        l->setAlignment(a);
        // A text wider than its column takes a second line instead of being cut.
        if (l->sizeHint().width() > g->columnMinimumWidth(col))
            l->setWordWrap(true);
        g->addWidget(l, row, col, a);
    };
    add(QStringLiteral("N\n") + tr("конт."), 0, 0, Qt::AlignCenter);
    add(tr("Назначение контактов разъема") + QStringLiteral(" RADIO"), 0, 1, Qt::AlignCenter);
    add(tr("Лог уровень") + QLatin1Char('\n') + tr("Вкл./Выкл."), 0, 2, Qt::AlignCenter);
    // Row 0 holds the headings, so contact "1" lands in row 1 and contact "10" in row 10.
    int row = 1;
    for (const Contact &c : Contacts) {
        // The signs "-" and "~" are not marked for translation and bypass tr().
        const QString level = QLatin1String(c.level) == QLatin1String("-") || QLatin1String(c.level) == QLatin1String("~")
                                  ? QString::fromLatin1(c.level)
                                  : tr(c.level);
        add(QLatin1String(c.number), row, 0, Qt::AlignCenter);
        add(tr(c.assignment) + QString::fromUtf8(c.suffix), row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        add(level, row, 2, Qt::AlignCenter);
        g->setRowMinimumHeight(row, RowHeight);
        ++row;
    }
    g->setRowMinimumHeight(0, RowHeight);
    // Comes after the last row, because the size hint counts only what the grid already holds.
    table->setFixedHeight(table->sizeHint().height());
    setObjectName(tr("Параметры"));
    addWidget(table);
}
