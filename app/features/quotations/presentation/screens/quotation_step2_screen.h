#pragma once

// The form page of the quotation create and edit flow: the document form of
// the quotation kind (client, document and expiry dates, lines without serial
// numbers, pricing, notes and terms). "Preview Quotation" hands the draft over.

#include "features/document_kit/presentation/screens/document_form_page.h"

using QuotationFormInputs = DocumentFormStart;
using QuotationStep2Screen = DocumentFormPage;
