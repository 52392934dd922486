#pragma once

// A radio-port window over one port record of a 2432-byte image.
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <array>

#include "controller/ports/WDevRadioLt.h"
#include "controller/ports/WDevRadioMode.h"
#include "controller/ports/WDevRadioNt.h"

using Image = std::array<quint8, 2432>;

constexpr int NtSize = 264;
constexpr int LtSize = 262;

inline int portOffset(bool nt, int n)
{
    return 42 + (nt ? NtSize : LtSize) * n;
}

inline quint16 word(const quint8 *p, int offset)
{
    return quint16(p[offset] | (p[offset + 1] << 8));
}

inline void setWord(quint8 *p, int offset, quint16 v)
{
    p[offset] = quint8(v);
    p[offset + 1] = quint8(v >> 8);
}

// A radio-port window over one port record of an image; deleted with the
// fixture unless it closed itself.
struct Port
{
    Port(Image &img, bool nt, quint8 n, quint8 level = 1) : img(img), rec(img.data() + portOffset(nt, n))
    {
        if (nt)
            w = new WDevRadioNt(nullptr, rec, n, level);
        else
            w = new WDevRadioLt(nullptr, rec, n, level);
        w->setWindowTitle(QStringLiteral("Радио 1"));
        guard = w;
    }
    ~Port() { delete guard.data(); }

    WDevRadioMode *mode() const { return w->modePage(); }
    template <class P> P *page(int i = 1) const { return qobject_cast<P *>(w->page(i)); }
    // The operator picks the entry carrying this mode code.
    void choose(quint16 code) const
    {
        QComboBox *c = mode()->modeCombo();
        c->setCurrentIndex(c->findData(uint(code)));
    }
    QStringList tabs() const
    {
        QStringList t;
        for (int i = 0; i < w->tabs()->count(); ++i)
            t << w->tabs()->tabText(i);
        return t;
    }
    void save() const { w->saveButton()->click(); }

    Image &img;
    quint8 *rec;
    WDevRadioWin *w;
    QPointer<WDevRadioWin> guard;
};

inline Image zeroed()
{
    Image img;
    img.fill(0);
    return img;
}
