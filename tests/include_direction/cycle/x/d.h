// Fixture of the include-direction check: d reaches the cycle of a, b and c but is not part of it.
#pragma once

#include "x/a.h"
