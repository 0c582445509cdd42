#include "goods/ReceiptLayout.h"
