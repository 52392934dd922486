/*
 * Drives a radio's panel from the model string it reports. A model reply is turned into label text
 * and a variant; variants 4 and 5 get a face, built by the base class through buildFace and
 * placeFace, after which display lines and indicators are requested. With the extra level
 * features, the send key packs two number fields into an address and hands a message to the tms
 * client, and received messages and acknowledgements are written to the log, newest on top.
 */
#include "terminal/panels/TTermDm.h"

#include <QGraphicsGridLayout>
#include <QHostAddress>
#include <QTextCursor>
#include <QTime>

#include "terminal/panels/TModelRange.h"

namespace {

const TModelRange Bands[] = {{'J', ", 136-174 "}, {'M', ", 217-222 "}, {'P', ", 300-400 "},
                       {'Q', ", 403-470 "}, {'T', ", 450-527 "}, {'X', ", 450-520 "}};
const TModelRange Powers[] = {{'M', ", 10-35 "}, {'N', ", 1-25 "}, {'P', ", 25-40 "},
                        {'Q', ", 25-40 "}, {'R', ", 1-40 "}};

QString dotted(quint32 address) { return QHostAddress(address).toString(); }

QString now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

} // namespace

TTermDm::TTermDm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
    caiLabel.setText(QStringLiteral("CAI Network"));
    idLabel.setText(QStringLiteral("Radio ID"));
}

// The fields and the log are destroyed before the base class, so their proxies have to let go of
// them here; the base destructor would be too late.
TTermDm::~TTermDm()
{
    // Exactly when a face is built, whatever the last reply made of the variant.
    tearDownFace();
}

QString TTermDm::modelText(const QByteArray &m, int *v)
{
    // Fixed positions of the string choose the parts: M28QPN9K gives DM4 from 28, 6 from N at 5,
    // 01 from K at 7, then the band of Q at 3 and the power of P at 4, so MOTOROLA DM4601, 403-470
    // and 25-40 with their units, and variant 5.
    QString s;
    if (modelAt(m, 0) == 'M')
        s += QStringLiteral("MOTOROLA ");
    if (modelAt(m, 1) == '2' && modelAt(m, 2) == '8') {
        s += QStringLiteral("DM4");
        const char series = modelAt(m, 5);
        if (series == 'C' || series == 'N') {
            const bool six = series == 'N';
            s += six ? QStringLiteral("6") : QStringLiteral("4");
            switch (modelAt(m, 7)) {
            case 'J': s += QStringLiteral("00"); *v = six ? 4 : 2; break;
            case 'K': s += QStringLiteral("01"); *v = six ? 5 : 3; break;
            // Another character still names the series, as 460x or 440x, and takes the lower
            // variant of the pair.
            default: s += QStringLiteral("0x"); *v = six ? 4 : 2; break;
            }
        } else {
            s += QStringLiteral("xxx");
        }
    } else {
        s += QStringLiteral("DMxxxx");
    }
    if (const char *band = TModelRange::find(Bands, modelAt(m, 3)))
        s += QLatin1String(band) + tr("МГц");
    if (const char *power = TModelRange::find(Powers, modelAt(m, 4)))
        s += QLatin1String(power) + tr("Вт");
    return s;
}

void TTermDm::XcmpModel()
{
    setModelText(modelText(modelString(), &variant));
    if (variant != 4 && variant != 5)
        return;
    rebuildFace(true, {1, 2, 3, 4}, true);
    tmsSeq = 0;
    tms.sendFixed();
    emit VolumeChange();
}

void TTermDm::buildFace()
{
    const QPalette pal = scenePalette();
    model.setPalette(pal);
    model.setFixedHeight(12);
    model.setAlignment(Qt::AlignCenter);
    addCommonItems(pal);
    addDisplay(IdDisplay, 320, 110, 4, 100);
    setKeys({{0, true, 50, 23, "", ":/images/gm_ptt_off.png", "PTT", 1},
             {5, false, 40, 23, "", ":/images/dm_up.png", "", 135},
             {7, false, 40, 23, "", ":/images/dm_enter.png", "", 92},
             {6, false, 40, 23, "", ":/images/dm_down.png", "", 136},
             {8, false, 40, 23, "", ":/images/dm_back.png", "", 129},
             {1, false, 50, 23, "P1", "", "", 160},
             {2, false, 50, 23, "P2", "", "", 161},
             {3, false, 50, 23, "P3", "", "", 162},
             {4, false, 50, 23, "P4", "", "", 163}});
    bindPtt();
    if (!extras())
        return;
    tstLabel.setPalette(pal);
    tstLabel.setFixedHeight(12);
    tstLabel.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addItem(IdTstLabel, &tstLabel);
    tstPeriod.setFixedSize(70, 23);
    addItem(IdTstPeriod, &tstPeriod);
    tstButton.setFixedSize(70, 23);
    addItem(IdTstButton, &tstButton);
    caiLabel.setPalette(pal);
    caiLabel.setFixedHeight(12);
    caiLabel.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addItem(IdCaiLabel, &caiLabel);
    caiEdit.setFixedSize(30, 21);
    caiEdit.setAlignment(Qt::AlignCenter);
    caiEdit.setMaxLength(2);
    // A 0 in the mask allows a digit without demanding one, so the field may stay blank;
    // tmsPressed then reads 0.
    caiEdit.setInputMask(QStringLiteral("00;"));
    addItem(IdCai, &caiEdit);
    idLabel.setPalette(pal);
    idLabel.setFixedHeight(12);
    idLabel.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addItem(IdIdLabel, &idLabel);
    idEdit.setFixedSize(50, 21);
    idEdit.setAlignment(Qt::AlignCenter);
    idEdit.setMaxLength(4);
    idEdit.setInputMask(QStringLiteral("0000;"));
    addItem(IdId, &idEdit);
    msgEdit.setFixedSize(320, 60);
    msgEdit.setAcceptRichText(false);
    addItem(IdMsg, &msgEdit);
    // As wide as the eight columns of placeFace: 75 for the dial, four of 80 and one of 40 make
    // 435. The dial has its width from addCommonItems above.
    msgLog.setFixedSize(volume.width() + 360, 100);
    msgLog.setReadOnly(true);
    addItem(IdLog, &msgLog);
    msgSend.setFixedSize(70, 23);
    msgSend.setText(tr("Отправить"));
    connect(&msgSend, &QPushButton::pressed, this, &TTermDm::tmsPressed, Qt::UniqueConnection);
    addItem(IdSend, &msgSend);
}

void TTermDm::placeFace()
{
    placeItems({{IdModel, 0, 3, 1, 4}, {IdLedRed, 1, 0, 1, 1}, {IdLedYellow, 1, 1, 1, 1},
                {IdLedGreen, 1, 2, 1, 1}, {IdVolume, 2, 0, 2, 3}, {IdDisplay, 1, 3, 3, 4},
                {5, 1, 7, 1, 1}, {7, 2, 7, 1, 1}, {6, 3, 7, 1, 1}, {0, 4, 0, 1, 3},
                {1, 4, 3, 1, 1}, {2, 4, 4, 1, 1}, {3, 4, 5, 1, 1}, {4, 4, 6, 1, 1}, {8, 4, 7, 1, 1}});
    if (extras()) {
        placeItems({{IdTstLabel, 5, 0, 1, 3}, {IdTstPeriod, 5, 3, 1, 2}, {IdTstButton, 5, 5, 1, 2},
                    {IdCaiLabel, 6, 0, 1, 3}, {IdCai, 6, 3, 1, 1}, {IdIdLabel, 6, 4, 1, 1},
                    {IdId, 6, 5, 1, 1}, {IdSend, 7, 6, 1, 2}});
        placeItems({{IdMsg, 7, 0, 1, 6}, {IdLog, 8, 0, 1, 8}}, Qt::AlignLeft | Qt::AlignVCenter);
    }
    QGraphicsGridLayout *g = grid();
    for (int c = 0; c < 3; ++c)
        g->setColumnFixedWidth(c, volume.width() / 3);
    for (int c = 3; c < 7; ++c)
        g->setColumnFixedWidth(c, 80);
    g->setColumnFixedWidth(7, keys[5].width());
    // Last, because it measures the finished grid to size the scene.
    placeRoot();
}

TTermRad::IndTable TTermDm::indicators() const
{
    // static, since XcmpInd walks the rows through the returned table after this call has ended. A
    // row names either a LED, 6 red, 7 yellow and 8 green, or with -1 a display setter.
    static const IndRoute rows[] = {
        {1, -1, &TTermDisplay::setIndMonitor}, {4, -1, &TTermDisplay::setIndScan},
        {7, -1, &TTermDisplay::setIndDirect},  {11, 6, nullptr},
        {12, 8, nullptr},                      {13, -1, &TTermDisplay::setIndPwr},
        {14, -1, &TTermDisplay::setIndRssi},   {15, 7, nullptr},
        {175, -1, &TTermDisplay::setIndBluetooth},
    };
    return indTable(rows, true);
}

void TTermDm::tmsPressed()
{
    TTmsTxt msg;
    // The first field becomes the top byte and the second the low 24 bits: 12 and 1234 give
    // 0x0C0004D2, logged as 12.0.4.210. tmsSeq is 8 bits wide, so 255 is followed by 0.
    msg.address = caiEdit.text().toUInt() << 24 | (idEdit.text().toUInt() & 0xFFFFFF);
    msg.seq = tmsSeq++;
    msg.text = msgEdit.toPlainText();
    tms.sendTxt(msg);
}

void TTermDm::logLine(const QString &line)
{
    // Moving the cursor also drops a selection in the log, which the insertion would otherwise
    // replace.
    QTextCursor cursor = msgLog.textCursor();
    cursor.movePosition(QTextCursor::Start);
    msgLog.setTextCursor(cursor);
    msgLog.insertPlainText(line);
}

void TTermDm::TmsTxt()
{
    TTmsTxt t;
    while (tms.takeTxt(&t))
        logLine(now() + QStringLiteral("->SeqN=") + QString::number(t.seq) + QStringLiteral("; Address=")
                + dotted(t.address) + QStringLiteral("; Text=") + t.text + QLatin1Char('\r'));
}

void TTermDm::TmsAck()
{
    TTmsAck a;
    while (tms.takeAck(&a)) {
        // The typed text stays until a positive acknowledgement, so a refused message can be sent
        // again.
        if (a.ok)
            msgEdit.clear();
        logLine(now() + QStringLiteral("->SeqN=") + QString::number(a.seq) + QStringLiteral("; Address=")
                + dotted(a.address) + QStringLiteral("; Ack=") + (a.ok ? QStringLiteral("YES") : QStringLiteral("NO"))
                + QLatin1Char('\r'));
    }
}
