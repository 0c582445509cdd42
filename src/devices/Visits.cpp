#include "devices/Visits.h"
