/*
 * Decodes a model number by fixed character positions, counted from 1. The shape is checked first,
 * then series and letter select a table row that yields both the name and the code words. The band
 * letter affects only the description.
 */
#include "controller/ports/TDevGmModel.h"

#include <QCoreApplication>
#include <cstring>

namespace {
struct Model
{
    const char *series;   // positions 10..11
    char letter;          // position 8
    const char *digits;
    quint16 words[TDevGmModel::CodeWords];
};

const Model Models[] = {
    {"AA", 'C', "140", {0xF790, 0x0700, 0x5201, 0x0301}},
    {"AA", 'F', "160", {0xF790, 0x2208, 0x5201, 0x0301}},
    {"AN", 'C', "340", {0xF790, 0x0700, 0x5201, 0x0301}},
    {"AN", 'F', "360", {0xF790, 0x2008, 0x5201, 0x0301}},
    {"AN", 'N', "380", {0xF790, 0x3108, 0x5201, 0x0600}},
    {"CK", 'C', "640", {0xF790, 0x0700, 0x5201, 0x0301}},
    {"CK", 'F', "660", {0xF790, 0x2008, 0x5201, 0x0301}},
    {"CK", 'N', "1280", {0xF790, 0x3100, 0x5201, 0x0600}},
};

struct Band
{
    char letter;   // position 6
    const char *text;
};

const Band Bands[] = {{'B', " 29-36 "}, {'C', " 36-42 "}, {'D', " 42-50 "},
                      {'K', " 136-174 "}, {'R', " 403-470 "}, {'S', " 450-527 "}};

// Position p (from 1) of the number.
char at(const QByteArray &s, int p)
{
    return s.at(p - 1);
}

bool isM25(const QByteArray &s)
{
    // The length is tested first, so the position reads that follow stay within the string.
    return s.size() == TDevGmModel::Length && at(s, 3) == 'M' && at(s, 4) == '2' && at(s, 5) == '5';
}

// Reads up to position 11, so callers must have passed isM25 first. In MDM25RHF9AN5AE, positions
// 10 and 11 are AN and position 8 is F, which selects the 360 row.
const Model *find(const QByteArray &s)
{
    for (const Model &m : Models)
        if (at(s, 10) == m.series[0] && at(s, 11) == m.series[1] && at(s, 8) == m.letter)
            return &m;
    return nullptr;
}
}

QString TDevGmModel::describe(const QString &number)
{
    if (number.size() != Length)
        return QString();
    // Latin-1 gives one byte per character, so positions and length carry over.
    const QByteArray s = number.toLatin1();
    if (!isM25(s))
        return QString();
    const Model *m = find(s);
    if (!m)
        return QString();
    QString text = QStringLiteral("GM") + QLatin1String(m->digits);
    // R adds 403-470; a letter missing from the table leaves the name alone, as in GM340.
    for (const Band &b : Bands)
        if (at(s, 6) == b.letter)
            text += QLatin1String(b.text) + QCoreApplication::translate("WDevRadioNtGm", "МГц");
    return text;
}

bool TDevGmModel::codeWords(const QByteArray &number, quint16 words[CodeWords])
{
    if (!isM25(number))
        return false;
    const Model *m = find(number);
    // An unknown model still counts as success, so callers must tell it by the zero words.
    for (int i = 0; i < CodeWords; ++i)
        words[i] = m ? m->words[i] : 0;
    return true;
}
