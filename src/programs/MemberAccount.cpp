#include "programs/MemberAccount.h"
