#include "programs/ProgramPauseRefund.h"
