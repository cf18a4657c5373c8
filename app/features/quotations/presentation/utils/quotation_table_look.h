#pragma once

// How the wide quotation list draws its table: the header band above the rows
// and each row as a card of the card table. The documents feature owns that
// table (the documents hub shows it); the wiring hands its look to the list.

#include "shared/widgets/document_table_look.h"

class QuotationModel;

using QuotationTableLook = DocumentTableLook<QuotationModel>;
