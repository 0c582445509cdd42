#include "programs/ProgramSales.h"
