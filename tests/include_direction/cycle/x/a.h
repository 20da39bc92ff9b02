// Fixture of the include-direction check: a reaches itself through b and c.
#pragma once

#include "x/b.h"
