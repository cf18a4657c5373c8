#pragma once

// Closing a claim with a resolution ("/warranties/:id/resolve"): the remedy
// and what becomes of the defective item, for a repair its option (an
// outsourced one with its cost in the business's currency and a tracking
// number), the supplier when the item goes to one (the first page of
// suppliers, a typed search asking the back end), the replacement unit's serial
// for a serialised claim replaced from stock, and notes. Opened without the
// claim it loads it by id first. A resolution sent shows the toast, tells the
// stock readers and closes the page; a refusal keeps every entry.

#include "features/warranties/data/models/warranty_claim_model.h"
#include "features/warranties/presentation/utils/warranty_resolve_rules.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WarrantySupplierList;
template <class T>
class CustomDropdownField;

class WarrantyResolveScreen : public QWidget {
  Q_OBJECT

 public:
  WarrantyResolveScreen(ProviderContainer& container, AppRouter& router, QString id,
                        std::optional<WarrantyClaimModel> claim, QWidget* parent = nullptr);
  ~WarrantyResolveScreen() override;

  [[nodiscard]] const WarrantyResolveChoices& choices() const { return m_choices; }
  // "loading", "error" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] CustomDropdownField<QString>* resolutionField() const { return m_type; }
  [[nodiscard]] CustomDropdownField<QString>* dispositionField() const { return m_disposition; }
  [[nodiscard]] CustomDropdownField<QString>* repairOptionField() const { return m_repairOption; }
  [[nodiscard]] CustomDropdownField<QString>* supplierStatusField() const { return m_vendorStatus; }
  [[nodiscard]] CustomTextField* costField() const { return m_cost; }
  [[nodiscard]] CustomTextField* trackingField() const { return m_tracking; }
  [[nodiscard]] CustomTextField* serialField() const { return m_serial; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] CustomTextField* supplierSearchField() const { return m_search; }
  [[nodiscard]] QList<QPushButton*> supplierTiles() const { return m_tiles; }
  [[nodiscard]] QString supplierError() const;
  [[nodiscard]] QWidget* supplierCard() const { return m_supplierCard; }
  [[nodiscard]] AppButton* resolveButton() const { return m_resolve; }

  void submit();

 private:
  static QCoro::Task<> send(QPointer<WarrantyResolveScreen> self, ProviderContainer* container, QString id,
                            WarrantyResolution resolution);
  void start(const WarrantyClaimModel& claim);
  void buildForm();
  void refresh();
  void renderSuppliers();
  void renderButton();

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_started = false;
  WarrantyResolveChoices m_choices;
  AsyncView* m_body = nullptr;
  QWidget* m_form = nullptr;
  QVBoxLayout* m_column = nullptr;
  CustomDropdownField<QString>* m_type = nullptr;
  CustomDropdownField<QString>* m_disposition = nullptr;
  QWidget* m_repairCard = nullptr;
  CustomDropdownField<QString>* m_repairOption = nullptr;
  CustomTextField* m_cost = nullptr;
  CustomTextField* m_tracking = nullptr;
  QWidget* m_supplierCard = nullptr;
  QWidget* m_statusCard = nullptr;
  CustomTextField* m_search = nullptr;
  QVBoxLayout* m_tileColumn = nullptr;
  QList<QPushButton*> m_tiles;
  QLabel* m_supplierError = nullptr;
  CustomDropdownField<QString>* m_vendorStatus = nullptr;
  QWidget* m_serialCard = nullptr;
  CustomTextField* m_serial = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_resolve = nullptr;
  WarrantySupplierList* m_suppliers = nullptr;
  Subscription m_claim;
  Subscription m_list;
};
