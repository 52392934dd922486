#pragma once

#include <QByteArray>
#include <QIODevice>

// A read-only device over a queue of bytes pushed in by its owner; it says
// readyRead for each push. Bounded: the oldest bytes go beyond MaxBytes.
class TAudByteQueue : public QIODevice
{
    Q_OBJECT
public:
    static const int MaxBytes = 64 * 1024; // 4 s of the engine's format

    explicit TAudByteQueue(QObject *parent = nullptr);
    void push(const QByteArray &bytes);
    void clearAll() { data.clear(); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 maxlen) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data;
};
