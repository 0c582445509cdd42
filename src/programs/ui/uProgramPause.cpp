#include "programs/ui/uProgramPause.h"
