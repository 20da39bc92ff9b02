#include "x/b.h"

#include "x/c.h"
