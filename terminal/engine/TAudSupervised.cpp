/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "terminal/engine/TAudSupervised.h"

TAudSupervised::~TAudSupervised() = default;
