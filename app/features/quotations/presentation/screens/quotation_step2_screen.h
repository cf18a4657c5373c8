#pragma once

// The form page of the quotation create and edit flow: the document form of
// the quotation kind (client, document and expiry dates, lines without serial
// numbers, pricing, notes and terms). "Preview Quotation" hands the draft over.

#include "features/document_kit/presentation/screens/document_form_page.h"

using QuotationFormInputs = DocumentFormStart;

class QuotationStep2Screen : public DocumentFormPage {
  Q_OBJECT

 public:
  QuotationStep2Screen(ProviderContainer& container, QuotationFormInputs inputs, OnCustomerChanged onCustomerChanged,
                       OnHandOver onHandOver, QWidget* parent = nullptr)
      : DocumentFormPage(container, documentKindSpec(DocumentKind::quotation), std::move(inputs),
                         std::move(onCustomerChanged), std::move(onHandOver), parent) {
    finishBuild(nullptr);
  }
};
