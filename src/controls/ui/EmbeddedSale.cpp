#include "controls/ui/EmbeddedSale.h"
