#include "programs/ui/uProgramRefund.h"
