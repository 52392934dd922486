#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TVocJBuf.h"

// The engine on the real server with channel 1's output and the input on
// stored devices, with what it logs and what flows.
struct TEngineDevices
{
    TTermFifoBank bank;
    TThreadAud aud{nullptr, &bank};
    QSignalSpy log{&aud, &TThreadAud::mes};
    int micFrames = 0;

    TEngineDevices(const QString &sink, const QString &source)
    {
        storeOutput(sink);
        storeInput(source);
        bank[TTermFifoBank::Mic]->Run(true);
        QObject::connect(bank[TTermFifoBank::Mic], &TFifo::Data, &aud, [this] {
            quint8 f[320];
            quint16 len = sizeof f;
            while (bank[TTermFifoBank::Mic]->Get(f, &len)) {
                ++micFrames;
                len = sizeof f;
            }
        });
    }
    // New settings: channel 1's output, or the input, on that device.
    void storeOutput(const QString &sink)
    {
        TAudOutCfg out{};
        out.frames = 12;
        TAudDevName::toCfg(sink, &out.nameLen, out.name);
        aud.setOutCfg(0, out);
    }
    void storeInput(const QString &source)
    {
        TAudInpCfg inp{};
        inp.coding = 11;
        inp.frames = 1;
        TAudDevName::toCfg(source, &inp.nameLen, inp.name);
        aud.setInpCfg(inp);
    }
    QStringList lines() const
    {
        QStringList out;
        for (const QList<QVariant> &m : log)
            out << m.at(0).toString();
        return out;
    }
    // Both devices deliver: frames pulled and frames captured within a bounded wait.
    bool flowing(int boundMs = 5000, quint32 frames = 10)
    {
        const quint32 pulled = aud.outBuffer(0)->framesHandedOut();
        const int captured = micFrames;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < boundMs) {
            QTest::qWait(50);
            if (aud.outBuffer(0)->framesHandedOut() > pulled + frames && micFrames > captured + int(frames))
                return true;
        }
        return false;
    }
    // The lines containing that text.
    int count(const char *text) const { return lines().filter(QString::fromUtf8(text)).size(); }
    // Waits, bounded, until that many lines contain the text.
    bool said(const char *text, int times, int boundMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (count(text) < times && t.elapsed() < boundMs)
            QTest::qWait(50);
        return count(text) == times;
    }
};

// The threads of this process.
inline int processThreads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
