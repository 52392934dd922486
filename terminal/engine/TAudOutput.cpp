/*
 * Gives the abstract playback base its out-of-line destructor, with no work of its own.
 */
#include "terminal/engine/TAudOutput.h"

TAudOutput::~TAudOutput() = default;
