#include "devices/VisitRules.h"
