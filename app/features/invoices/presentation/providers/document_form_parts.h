#pragma once

// How the quotation form places the two parts it shares with the invoice form
// that need the catalogue and the customer list (the line entry card and the
// customer picker): through this provider, as features meet through providers
// rather than each other's widgets. The parts are the invoice form's own,
// told the document kind.

#include "features/customers/data/models/customer_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_kind.h"
#include "shared/widgets/line_items_list.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The entry card: a line typed or started from a catalogue item, handed to the
// page as a new line or the edited line's replacement.
class DocumentLineEntry {
 public:
  virtual ~DocumentLineEntry() = default;
  [[nodiscard]] virtual QWidget* widget() = 0;
  // The line being edited (none: adding); `editToken` names one edit (see the
  // invoice form's card).
  virtual void setEditingItem(const std::optional<DocumentItemModel>& line, int editToken) = 0;
  [[nodiscard]] virtual QString titleText() const = 0;
};

struct DocumentLineEntryActions {
  std::function<void(const DocumentItemModel&)> onAdd;
  std::function<void(const DocumentItemModel&)> onUpdate;
  std::function<void()> onCancelEdit;
  std::function<void()> onTitleEdited;  // each change of the typed title
};

// The customer field: the form owns the choice and passes it in again.
class DocumentCustomerPicker {
 public:
  virtual ~DocumentCustomerPicker() = default;
  [[nodiscard]] virtual QWidget* widget() = 0;
  virtual void setSelectedCustomer(const std::optional<CustomerModel>& customer) = 0;
};

class DocumentFormParts {
 public:
  using OnCustomer = std::function<void(const std::optional<CustomerModel>&)>;
  using MakeLineEntry = DocumentLineEntry* (*)(ProviderContainer& container, DocumentKind kind,
                                               DocumentLineEntryActions actions, QString currencySymbol,
                                               QWidget* parent);
  using MakeCustomerPicker = DocumentCustomerPicker* (*)(ProviderContainer& container,
                                                         std::optional<CustomerModel> selected, OnCustomer onSelected,
                                                         QWidget* parent);
  DocumentFormParts(MakeLineEntry lineEntry, MakeCustomerPicker customerPicker)
      : m_lineEntry(lineEntry), m_customerPicker(customerPicker) {}

  // Each part is a child of `parent`.
  [[nodiscard]] DocumentLineEntry* lineEntry(ProviderContainer& container, DocumentKind kind,
                                             DocumentLineEntryActions actions, QString currencySymbol,
                                             QWidget* parent) const {
    return m_lineEntry(container, kind, std::move(actions), std::move(currencySymbol), parent);
  }
  [[nodiscard]] DocumentCustomerPicker* customerPicker(ProviderContainer& container,
                                                       std::optional<CustomerModel> selected, OnCustomer onSelected,
                                                       QWidget* parent) const {
    return m_customerPicker(container, std::move(selected), std::move(onSelected), parent);
  }

 private:
  MakeLineEntry m_lineEntry;
  MakeCustomerPicker m_customerPicker;
};

extern const Provider<DocumentFormParts> documentFormPartsProvider;

// What the document forms read of the held catalogue for their lines.
namespace DocumentCatalogue {
// The service-charge rate of the product with the id when it carries a charge;
// none when it is not held or carries none.
[[nodiscard]] std::optional<double> chargeRate(const QList<ProductModel>& products, const QString& productId);
// The line list's view of the product with the id; none when it is not held.
[[nodiscard]] std::optional<LineCatalogueInfo> lineInfo(const QList<ProductModel>& products, const QString& productId);
}  // namespace DocumentCatalogue
