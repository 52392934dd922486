// The captions of the network settings pages and windows, one table of
// (window, page, caption) per edition: every caption is shown on its page
// exactly as it is joined from its pieces.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetLtMux.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtArp.h"
#include "controller/network/WDevNetNtMux.h"
#include "network/TNetRec.h"

using namespace TNetRec;

namespace {

// One expected text: the class name that window() turns into an object, the tab to look on, and
// the complete text of a widget there. The strings are UTF-8 and become QString in
// captions_data().
struct Caption
{
    const char *window;
    const char *page;   // the tab caption; empty: the window's own form
    const char *caption;
};

// LT: the channel window's address and IP pages, the connector window.
const Caption LtCaptions[] = {
    {"WDevNetLt", "Общие", "IP адрес:"},
    {"WDevNetLt", "Общие", "Маска подсети:"},
    {"WDevNetLt", "Общие", "Основной шлюз:"},
    {"WDevNetLt", "Общие", "UDP порт, 1025..65535"},
    {"WDevNetLt", "Общие", "IP адрес удаленного контроллера:"},
    {"WDevNetLt", "Общие", "UDP порт удаленного контроллера, 1025..65535"},
    {"WDevNetLt", "IP", "TTL, IP пакета, 1..255"},
    {"WDevNetLt", "IP", "Поле ToS, биты[2..0]"},
    {"WDevNetLt", "IP", "Поле ToS, бит[3] - Малая задержка"},
    {"WDevNetLt", "IP", "Поле ToS, бит[4] - Высокая пропускная способность"},
    {"WDevNetLt", "IP", "Поле ToS, бит[5] - Высокая надежность"},
    {"WDevNetLt", "IP", "обычный [000]"},
    {"WDevNetLt", "IP", "приоритетный [001]"},
    {"WDevNetLt", "IP", "незамедлительно [010]"},
    {"WDevNetLt", "IP", "срочно [011]"},
    {"WDevNetLt", "IP", "сверхсрочно [100]"},
    {"WDevNetLt", "IP", "CRITIC/ECP [101]"},
    {"WDevNetLt", "IP", "межсетевое управление [110]"},
    {"WDevNetLt", "IP", "управление сетью [111]"},
    {"WDevNetLtMux", "", "<b><bold>IP каналы</b>"},
    {"WDevNetLtMux", "", "<b><bold>Интерфейсы контроллера</b>"},
    {"WDevNetLtMux", "", "Радио 1 [разъем RADIO]:"},
    {"WDevNetLtMux", "", "Радио 2 [разъем ACCESSORY]:"},
};

// NT: the channel window's address, TCP, RTP and IP pages, the connector
// and ARP windows.
const Caption NtCaptions[] = {
    {"WDevNetNt", "Общие", "Режим / протокол соединения"},
    {"WDevNetNt", "Общие", "Сервер"},
    {"WDevNetNt", "Общие", "Клиент"},
    {"WDevNetNt", "Общие", "K516:LCP"},
    {"WDevNetNt", "Общие", "TCP, RTP"},
    {"WDevNetNt", "Общие", "<b><bold>Параметры контроллера</b>"},
    {"WDevNetNt", "Общие", "IP адрес"},
    {"WDevNetNt", "Общие", "Маска подсети"},
    {"WDevNetNt", "Общие", "Основной шлюз"},
    {"WDevNetNt", "Общие", "Порт XCMP протокола, 1025..65535"},
    {"WDevNetNt", "Общие", "Порты RTP потоков, 1025..65535"},
    {"WDevNetNt", "Общие", "Аудио"},
    {"WDevNetNt", "Общие", "ARS"},
    {"WDevNetNt", "Общие", "TMS"},
    {"WDevNetNt", "Общие", "Location"},
    {"WDevNetNt", "Общие", "Telemetry"},
    {"WDevNetNt", "Общие", "<b><bold>Параметры удаленного контроллера</b>"},
    {"WDevNetNt", "TCP", "Таймер запроса на установление соединения, 1..100 сек."},
    {"WDevNetNt", "TCP", "Адаптивный режим таймера повторной передачи"},
    {"WDevNetNt", "TCP", "Таймаут повторной передачи, 31,25..10000 мсек."},
    {"WDevNetNt", "TCP", "Количество повторных передач, 1..100"},
    {"WDevNetNt", "TCP", "Таймаут подтверждения приема, 31,25..1000 мсек."},
    {"WDevNetNt", "TCP", "Интервал KEEPALIVE, 0..1000 сек."},
    {"WDevNetNt", "TCP", "Таймер KEEPALIVE, 1..1000 сек."},
    {"WDevNetNt", "TCP", "Количество KEEPALIVE, 1..100"},
    {"WDevNetNt", "TCP", "Таймаут закрытия соединения, 31,25..1000 мсек."},
    {"WDevNetNt", "RTP", "<b><bold>RTP PT(тип данных), 96..127</b>"},
    {"WDevNetNt", "RTP", "PT аудио потока:"},
    {"WDevNetNt", "RTP", "PT сервиса ARS:"},
    {"WDevNetNt", "RTP", "PT сервиса TMS:"},
    {"WDevNetNt", "RTP", "PT сервиса Location:"},
    {"WDevNetNt", "RTP", "PT сервиса Telemetry:"},
    {"WDevNetNt", "RTP", "<b><bold>Интервал отправки RTPC отчета, 1..100 сек.</b>"},
    {"WDevNetNt", "RTP", "Таймер аудио потока:"},
    {"WDevNetNt", "RTP", "Таймер сервиса ARS:"},
    {"WDevNetNt", "RTP", "Таймер сервиса TMS:"},
    {"WDevNetNt", "RTP", "Таймер сервиса Location:"},
    {"WDevNetNt", "RTP", "Таймер сервиса Telemetry:"},
    {"WDevNetNt", "IP", "MTU, IP пакета, 576..1500"},
    {"WDevNetNt", "IP", "TTL, IP пакета, 1..255"},
    {"WDevNetNt", "IP", "Поле ToS, биты[2..0]"},
    {"WDevNetNt", "IP", "Поле ToS, бит[3] - Малая задержка"},
    {"WDevNetNt", "IP", "Поле ToS, бит[4] - Высокая пропускная способность"},
    {"WDevNetNt", "IP", "Поле ToS, бит[5] - Высокая надежность"},
    {"WDevNetNt", "IP", "обычный [000]"},
    {"WDevNetNt", "IP", "приоритетный [001]"},
    {"WDevNetNt", "IP", "незамедлительно [010]"},
    {"WDevNetNt", "IP", "срочно [011]"},
    {"WDevNetNt", "IP", "сверхсрочно [100]"},
    {"WDevNetNt", "IP", "CRITIC/ECP [101]"},
    {"WDevNetNt", "IP", "межсетевое управление [110]"},
    {"WDevNetNt", "IP", "управление сетью [111]"},
    {"WDevNetNtMux", "", "<b><bold>IP каналы</b>"},
    {"WDevNetNtMux", "", "<b><bold>Интерфейсы контроллера</b>"},
    {"WDevNetNtMux", "", "Радио 1 [разъем RADIO]:"},
    {"WDevNetNtMux", "", "Радио 2 [разъем ACCESSORY]:"},
    {"WDevNetNtArp", "", "<b><bold>Параметры ARP таблицы</b>"},
    {"WDevNetNtArp", "", "Время хранения адреса, 1..65535 сек"},
};

// Every text a widget shows: labels, buttons and combo box items.
QStringList shown(const QWidget *w)
{
    // The search is recursive and includes hidden widgets, so nested boxes and pages behind
    // another tab need no extra step. Label texts are taken raw, which is why the tables hold
    // their bold markup too.
    QStringList out;
    for (const QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
        out << b->text();
    // Each item counts, not just the current one, so the choices of a list can be checked without
    // selecting them.
    for (const QComboBox *c : w->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    return out;
}

// The page of a channel window by its tab caption.
QWidget *tabPage(QWidget *window, const QString &caption)
{
    // The first tab whose caption matches exactly wins, even when the window holds several tab
    // widgets.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                return tabs->widget(i);
    // No tab has this caption, for instance because the window was built at a level that leaves
    // the page out. captions() turns the null into a failure that names the page.
    return nullptr;
}

} // namespace

// Runs one data row per caption. The row names a window, which is taken from a cache or built,
// then the page is found by its tab, and the caption has to be among the texts collected there.
// Rows only read the windows, so they can share them and run in any order or alone.
class TestNetCaptions : public QObject
{
    Q_OBJECT
private slots:
    // Runs once after the last row. The windows have no parent, so the map is their only owner,
    // and they are deleted here before the byte arrays they were built over are destroyed with
    // this object.
    void cleanupTestCase() { qDeleteAll(windows); }
    void captions_data();
    void captions();

private:
    // Returns the shared window for a class name, building it on first use, or null for an unknown
    // name.
    QWidget *window(const QString &name);

    // Zeroed room for eight NT records, used by the LT windows as well. Windows get a raw pointer
    // to its start, so it must not be resized or shared with a copy while they live: either could
    // move the data on the next write.
    QByteArray records{8 * WDevNetNt::RecordSize, '\0'};
    // The ARP window works on two bytes of its own, apart from the channel records.
    QByteArray arp{2, '\0'};
    QMap<QString, QWidget *> windows;
};

QWidget *TestNetCaptions::window(const QString &name)
{
    // Building a window with all its pages for each caption would be wasteful, so later rows reuse
    // the first one.
    if (QWidget *w = windows.value(name))
        return w;
    const int level = 10;   // every page shown
    QWidget *w = nullptr;
    // The channel windows also take a channel number, here 0; the connector windows are given the
    // array without one.
    if (name == QLatin1String("WDevNetLt"))
        w = new WDevNetLt(nullptr, bytes(records), 0, level);
    else if (name == QLatin1String("WDevNetNt"))
        w = new WDevNetNt(nullptr, bytes(records), 0, level);
    else if (name == QLatin1String("WDevNetLtMux"))
        w = new WDevNetLtMux(nullptr, bytes(records), level);
    else if (name == QLatin1String("WDevNetNtMux"))
        w = new WDevNetNtMux(nullptr, bytes(records), level);
    else if (name == QLatin1String("WDevNetNtArp"))
        w = new WDevNetNtArp(nullptr, bytes(arp), level);
    // An unknown name leaves w null. It is not stored, and the QVERIFY in captions() fails the
    // row.
    if (w) {
        // The map holds plain pointers. A window that deleted itself on closing would leave a
        // dangling one, and cleanupTestCase() would delete it again.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        windows.insert(name, w);
    }
    return w;
}

void TestNetCaptions::captions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    // The counts come from the array sizes, so a caption added to an array is picked up without a
    // change here. The arrays have to be named directly for this; the rows pointer no longer knows
    // its length.
    const struct
    {
        const char *edition;
        const Caption *rows;
        int count;
    } tables[] = {{"LT", LtCaptions, int(sizeof LtCaptions / sizeof *LtCaptions)},
                  {"NT", NtCaptions, int(sizeof NtCaptions / sizeof *NtCaptions)}};
    for (const auto &t : tables)
        for (int i = 0; i < t.count; ++i) {
            const Caption &c = t.rows[i];
            // The name holds all four values, so a failed row can be found in its table. It also
            // keeps apart captions that both editions share, such as the TTL one on the IP page.
            QTest::addRow("%s %s %s: %s", t.edition, c.window, c.page, c.caption)
                << QString::fromUtf8(c.window) << QString::fromUtf8(c.page) << QString::fromUtf8(c.caption);
        }
}

void TestNetCaptions::captions()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    QFETCH(QString, caption);
    // The fetched local called window hides the member function, hence this->.
    QWidget *w = this->window(window);
    QVERIFY(w);
    // Connector and ARP rows have an empty page, and for them the whole window is searched.
    QWidget *p = page.isEmpty() ? w : tabPage(w, page);
    QVERIFY2(p, qPrintable(page));
    const QStringList texts = shown(p);
    // contains() compares whole strings, so a missing colon or a doubled space fails the row, and
    // the message then lists what the page does show. Which widget holds the text is not checked.
    QVERIFY2(texts.contains(caption), qPrintable(texts.join(QLatin1String(" | "))));
}

QTEST_MAIN(TestNetCaptions)
#include "tst_netcaptions.moc"
