/*
 * Supplies the invoice form's line entry card and customer picker to other forms through a
 * provider, and looks up products in a held catalogue. The provider stores two plain factory
 * functions, so a form that uses it needs only the abstract part types and not the widgets. The
 * catalogue lookups are independent of it and work on the list passed in.
 */
#include "features/invoices/presentation/providers/document_form_parts.h"

#include "features/invoices/presentation/widgets/customer_dropdown_selector.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/add_item_card.h"

#include "core/widgets/custom_text_field.h"

namespace {

DocumentLineEntry* makeLineEntry(ProviderContainer& container, DocumentKind kind, DocumentLineEntryActions actions,
                                 QString currencySymbol, QWidget* parent) {
  auto* card = new AddItemCard(container, std::move(actions.onAdd), std::move(actions.onUpdate),
                               std::move(actions.onCancelEdit), std::move(currencySymbol), parent, kind);
  // An empty callback must not be connected, since calling an empty std::function throws. The card
  // is the context object, so the connection ends with it.
  if (actions.onTitleEdited) {
    QObject::connect(card->titleField(), &CustomTextField::textChanged, card, std::move(actions.onTitleEdited));
  }
  return card;
}

DocumentCustomerPicker* makeCustomerPicker(ProviderContainer& container, std::optional<CustomerModel> selected,
                                           DocumentFormParts::OnCustomer onSelected, QWidget* parent) {
  return new CustomerDropdownSelector(container, std::move(selected), std::move(onSelected), parent);
}

}  // namespace

const Provider<DocumentFormParts> documentFormPartsProvider("documentFormPartsProvider", [](Ref&) {
  return std::make_shared<DocumentFormParts>(&makeLineEntry, &makeCustomerPicker);
});

namespace DocumentCatalogue {

// The first product with the id decides. A flagged charge of 0 percent returns 0, which differs
// from the empty result for a product without a charge.
std::optional<double> chargeRate(const QList<ProductModel>& products, const QString& productId) {
  for (const ProductModel& p : products) {
    if (p.id == productId) return p.hasServiceCharge ? std::optional<double>(p.serviceChargePercentage) : std::nullopt;
  }
  return std::nullopt;
}

// Unlike chargeRate, a held product without a service charge still gives a result, with its flag
// false.
std::optional<LineCatalogueInfo> lineInfo(const QList<ProductModel>& products, const QString& productId) {
  for (const ProductModel& p : products) {
    if (p.id == productId) return LineCatalogueInfo{p.trackingMethod, p.hasServiceCharge, p.serviceChargePercentage};
  }
  return std::nullopt;
}

}  // namespace DocumentCatalogue
