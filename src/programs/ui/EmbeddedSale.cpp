#include "programs/ui/EmbeddedSale.h"
