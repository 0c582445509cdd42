#include "goods/ui/uMiniPrn.h"
