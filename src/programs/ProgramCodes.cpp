#include "programs/ProgramCodes.h"
