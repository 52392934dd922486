#pragma once

#include <QByteArray>
#include <QString>

// A MOTOROLA GM model number of 14 characters ("MDM25RHF9AN5AE"): its model
// name and band, and the four code words the controller expects for it.
class TDevGmModel
{
public:
    enum : int { Length = 14, CodeWords = 4 };

    // "GM360 403-470 МГц", "GM340", or an empty string when the number is
    // not one of the known models (the label then says so).
    static QString describe(const QString &number);
    // The code words of a 14-character number with M, 2, 5 at positions
    // 3..5; false (words untouched) for any other number. Unknown models
    // give four zero words.
    static bool codeWords(const QByteArray &number, quint16 words[CodeWords]);
};
