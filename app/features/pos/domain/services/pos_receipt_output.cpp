#include "features/pos/domain/services/pos_receipt_output.h"

// No receipt printer in this build: the holder stays empty.
const Provider<PosReceiptOutputHolder> posReceiptOutputProvider(
    "posReceiptOutputProvider", [](Ref&) { return std::make_shared<PosReceiptOutputHolder>(); });
