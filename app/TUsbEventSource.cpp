/*
 * Defines the destructor that runs when a source is deleted through its base pointer.
 */
#include "app/TUsbEventSource.h"

TUsbEventSource::~TUsbEventSource() = default;
