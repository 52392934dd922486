// Handlers of the link that are not built yet: each does nothing. They are
// replaced by their own implementation files.
#include "link/TDevThread.h"

void TDevThread::reportGeneral() {}
void TDevThread::resetGeneral() {}
void TDevThread::reportPort(quint8) {}
void TDevThread::resetPort(quint8) {}
void TDevThread::reportNet() {}
void TDevThread::resetNet() {}
void TDevThread::reportNetCh(quint8) {}
void TDevThread::resetNetCh(quint8) {}
void TDevThread::monitorSet(quint8, bool) {}
void TDevThread::monitorRead() {}
void TDevThread::traceSet(quint8) {}
void TDevThread::traceRead() {}

void TDevThread::mcuLoad(TMem *) {}
bool TDevThread::bootCommand(quint8) { return false; }
bool TDevThread::bootPacket(quint16) { return false; }
