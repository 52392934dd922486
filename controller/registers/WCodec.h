#pragma once

#include "controller/registers/WRegEditor.h"

class QLineEdit;

// Editor of the codec initialisation list: twenty codec register words in
// a fixed order, eighteen of whose values are typed as two hexadecimal
// digits. It has no link to the controller.
class WCodec : public WRegEditor
{
    Q_OBJECT
public:
    static const int Words = 20;
    static const int Fields = 18;   // words 2..19

    WCodec(quint8 *block, int level);

    static quint8 registerOf(int word);
    static quint8 defaultOf(int word);

    const quint16 *privateCopy() const { return copy; }

    QLineEdit *field[Fields];   // Rate ... DacR

public slots:
    void Default() override;

private:
    void buildForm();
    void fill();
    void store() override;

    quint16 copy[Words];
};
