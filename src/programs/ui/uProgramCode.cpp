#include "programs/ui/uProgramCode.h"
