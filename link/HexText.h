#pragma once

#include <QString>

// Upper-case hexadecimal digits of v, no prefix (the link's log lines).
QString hexUp(quint64 v);
