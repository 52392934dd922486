// Handlers of the link that are not built yet: each does nothing. They are
// replaced by their own implementation files.
#include "link/TDevThread.h"

void TDevThread::readConfig() {}
void TDevThread::writeConfig(TMem *) {}
bool TDevThread::flashRead(quint32, quint32 *, quint8 *, quint32) { return false; }

void TDevThread::flashLoad(TMem *) {}
void TDevThread::bootLoad(TMem *) {}
