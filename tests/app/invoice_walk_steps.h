#pragma once

// Steps of the walks that write an invoice from another record's page: the
// filled create flow previewed and saved, the link written back into the
// record, and the way back to a page below.

#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"

#include "pos_flow_support.h"
#include "support/overlay_probe.h"

#include <optional>
#include <string>

namespace invoicewalk {

// The filled form's preview, then "Save": the saved invoice, or none (and a
// failure) when a step did not come.
inline std::optional<InvoiceModel> previewAndSave(InvoiceCreateScreen* invoice) {
  QTest::mouseClick(invoice->formPage()->previewButton(), Qt::LeftButton);
  if (!testui::waitUntil([&] { return invoice->currentStep() == 1 && invoice->pageSlide() == nullptr; })) {
    ADD_FAILURE() << "the preview did not come";
    return std::nullopt;
  }
  InvoiceStep3Screen* preview = invoice->previewPage();
  QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
  if (!testui::toastSays(QStringLiteral("Invoice saved successfully!")) ||
      !testui::waitUntil([&] { return preview->isSaved() && !preview->isSaving(); }) || !preview->shownInvoice()) {
    ADD_FAILURE() << "the invoice was not saved";
    return std::nullopt;
  }
  return *preview->shownInvoice();
}

// The record at `path` is given the saved invoice's id by a PUT of that key alone.
inline void expectLinkedBack(const TestBackend& backend, const std::string& path, const QString& invoiceId) {
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", path).empty(); })) << path;
  EXPECT_EQ(backend.requestsTo("PUT", path).front().body,
            (R"({"linkedInvoiceId":")" + invoiceId + R"("})").toStdString());
}

// Pops the router until a page of type T is on top.
template <class T>
bool popTo(const posflow::DemoPosFlow& flow) {
  while (flow.currentPage<T>() == nullptr) {
    if (!flow.root->router().pop()) return false;
    if (!testui::waitUntil([&] { return flow.root->router().currentPage() != nullptr; })) return false;
  }
  return true;
}

}  // namespace invoicewalk
