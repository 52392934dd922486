#pragma once

#include <QMdiSubWindow>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TDevRelay;
class TDevTaskFollower;
class TDevThread;

// Base of the transfer task windows: one status line, a progress bar in
// percent and one button ("Отменить" while the task runs, "Закрыть" once it
// has ended). Subclasses post the request, connect the link's signals and
// end the task with finish() or fail(); the close timer then closes the
// window through Quit(), which reports whether the task succeeded.
class WDevTask : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit WDevTask(QWidget *parent);
    ~WDevTask() override;

    static constexpr int Width = 300;
    static constexpr int Height = 150;
    static constexpr int CloseAfterErrorMs = 5000;

signals:
    void reqClose(QString, bool);

protected slots:
    void Progress(uint num);

private slots:
    void Quit();

protected:
    // Start of every subclass's initialisation: the link, the byte count of
    // 100 percent, the window icon and the first status text.
    void prepare(TDevThread *l, double fullCount, const QString &icon, const QString &firstText);
    // Status "Контроллер <model text>, <phrase>"; nothing once stopped.
    void showPhase(const QString &phrase);
    // Success: the text, "Закрыть", close after closeMs; nothing once stopped.
    void finish(const QString &text, int closeMs);
    // Failure, always shown: the text, "Закрыть", stopped, close after 5000 ms.
    void fail(const QString &text);
    // "K-516LT" or "K-516NT" for a code of this family (high byte 4), else empty.
    static QString familyName(ushort code);
    // The follower of the window's own request on the link's relay, made
    // before the request is posted; its count drives Progress. The subclass
    // connects its start, check, stop and error signals.
    TDevTaskFollower *follow(TDevRelay *relay);

    TDevThread *link = nullptr;
    QString model;
    bool stopped = false;
    QLabel *status = nullptr;
    QPushButton *button = nullptr;
    QTimer *closeTimer = nullptr;
    double total = 0;
    QProgressBar *bar = nullptr;

private:
    void build();
    QString runningCaption() const;
};
