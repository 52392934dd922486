#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

// A fuzz body's input as its replies and steps take it; zeros past its end.
// A copy holds the place, to be put back after a stretch that takes nothing.
class TFuzzCursor
{
public:
    void reset(const uint8_t *d, size_t n);
    bool more() const { return pos < size; }
    quint8 byte() { return pos < size ? data[pos++] : 0; }
    quint16 be16();
    // Up to n bytes: fewer where the input ends first.
    QByteArray bytes(size_t n);

private:
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};
