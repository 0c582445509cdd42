#include "programs/ui/uProgramSales.h"
