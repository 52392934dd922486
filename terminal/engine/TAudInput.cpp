/*
 * Gives the abstract capture interface its destructor body, out of line.
 */
#include "terminal/engine/TAudInput.h"

TAudInput::~TAudInput() = default;
