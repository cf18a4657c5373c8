#pragma once

// How the wide invoice list draws its table: the header band above the rows and
// each row as a card of the card table. The documents feature owns that table
// (the documents hub shows it); the wiring hands its look to the list screen.

#include "shared/widgets/document_table_look.h"

class InvoiceModel;

using InvoiceRowPaint = DocumentRowPaint;
using InvoiceTableLook = DocumentTableLook<InvoiceModel>;
