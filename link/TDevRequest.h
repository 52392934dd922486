#pragma once

#include <QtGlobal>

// One queued work item of the USB link: a request type 0..24 and a heap copy
// of its argument bytes (new[]), owned and freed by the request.
struct TDevRequest
{
    TDevRequest(int t, quint8 *d, int len) : type(t), data(d), length(d ? len : 0) {}
    ~TDevRequest() { delete[] data; }
    TDevRequest(const TDevRequest &) = delete;
    TDevRequest &operator=(const TDevRequest &) = delete;

    int type;
    quint8 *data;
    int length;
};
