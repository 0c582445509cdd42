#include "programs/ui/uCustomSalesInfo.h"
