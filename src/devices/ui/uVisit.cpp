#include "devices/ui/uVisit.h"
