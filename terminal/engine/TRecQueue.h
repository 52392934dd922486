#pragma once

#include <QQueue>

// First-in, first-out queue of decoded records that a panel drains.
template <class T>
class TRecQueue
{
public:
    void put(const T &rec) { q.enqueue(rec); }
    // false when empty; otherwise the oldest record is removed into *out.
    bool take(T *out)
    {
        if (!out || q.isEmpty())
            return false;
        *out = q.dequeue();
        return true;
    }
    bool isEmpty() const { return q.isEmpty(); }
    void clear() { q.clear(); }

private:
    QQueue<T> q;
};
