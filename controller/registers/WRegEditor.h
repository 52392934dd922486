#pragma once

#include <QWidget>

#include "controller/registers/TRegFrame.h"

class TDevThread;

// What every register editor shares: the frame and its buttons, the private
// copy of its image block, closing with or without storing the copy into the
// block, and the end of its constructor (the level-0 defaults).
class WRegEditor : public QWidget
{
    Q_OBJECT
public:
    TRegFrame frame;

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    virtual void Default() = 0;

protected:
    // copy: the editor's private copy of the block, bytes long.
    WRegEditor(const QString &objectName, const QString &title, TRegFrame::Test test, const QString &testText,
               TDevThread *thr, quint8 *block, void *copy, int bytes);
    // The form's values into the private copy.
    virtual void store() = 0;

    // The end of the constructor (TRegFrame::open): false at level 0, where
    // the defaults went into the block. The link's state reaches E::Conn.
    template <class E> bool open(E *self, int level)
    {
        return TRegFrame::open(self, level, thr, [this] { writeDefaults(); });
    }
    // The same for an editor without a link.
    bool open(int level);

    TDevThread *thr;
    quint8 *block;

private:
    void writeDefaults();

    void *copy;
    int bytes;
};
