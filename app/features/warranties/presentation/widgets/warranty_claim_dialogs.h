#pragma once

// The two dialogs of a claim's detail page. Rejecting: an optional reason, sent
// trimmed. The supplier's side: the supplier (the claim's own always offered,
// a typed search asks the back end), the supplier's response, for a serialised
// claim answered "Replaced by supplier" the replacement unit's serial, and
// notes. Both are named dialogs over the page; a click outside, Escape or
// "Cancel" closes them. A save in flight outlives its dialog: once it is done
// the claim is read again and the claim list reloaded; the toast and the close
// only while the dialog is still open. A failure keeps every entry.

#include "features/warranties/data/models/warranty_claim_model.h"
#include "features/warranties/domain/warranty_repository.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class AppButton;
class CustomTextField;
class QLabel;
class QVBoxLayout;
class WarrantySupplierList;
template <class T>
class CustomDropdownField;

class WarrantyRejectDialog : public SurfacePanel {
 public:
  WarrantyRejectDialog(ProviderContainer& container, WarrantyClaimModel claim, bool dark);

  // Opens the dialog over the page; completes once it has closed.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, WarrantyClaimModel claim);

  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] AppButton* rejectButton() const { return m_reject; }
  [[nodiscard]] AppButton* cancelButton() const { return m_cancel; }
  void submit();

 private:
  static QCoro::Task<> send(QPointer<WarrantyRejectDialog> self, ProviderContainer* container, QString id,
                            QString notes);
  void setSubmitting(bool submitting);

  ProviderContainer& m_container;
  WarrantyClaimModel m_claim;
  CustomTextField* m_notes = nullptr;
  AppButton* m_cancel = nullptr;
  AppButton* m_reject = nullptr;
};

class WarrantyUpdateVendorDialog : public SurfacePanel {
 public:
  WarrantyUpdateVendorDialog(ProviderContainer& container, WarrantyClaimModel claim, bool dark);
  ~WarrantyUpdateVendorDialog() override;

  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, WarrantyClaimModel claim);

  // A serial number on the claim, or a product tracked by serial.
  [[nodiscard]] static bool isSerialised(const WarrantyClaimModel& claim);

  [[nodiscard]] CustomDropdownField<QString>* vendorField() const { return m_vendor; }
  [[nodiscard]] CustomDropdownField<QString>* statusField() const { return m_status; }
  [[nodiscard]] CustomTextField* supplierSearchField() const { return m_search; }
  [[nodiscard]] CustomTextField* serialField() const { return m_serial; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] AppButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] const std::optional<QString>& selectedVendorId() const { return m_vendorId; }
  [[nodiscard]] const QString& selectedStatus() const { return m_statusValue; }
  void save();

 private:
  static QCoro::Task<> send(QPointer<WarrantyUpdateVendorDialog> self, ProviderContainer* container, QString id,
                            WarrantyVendorUpdate update);
  void rebuildVendors();
  void showSerial();
  void setSubmitting(bool submitting);

  ProviderContainer& m_container;
  WarrantyClaimModel m_claim;
  bool m_dark;
  bool m_serialised;
  std::optional<QString> m_vendorId;
  QString m_statusValue;
  WarrantySupplierList* m_suppliers = nullptr;
  QVBoxLayout* m_vendorSlot = nullptr;
  CustomTextField* m_search = nullptr;
  CustomDropdownField<QString>* m_vendor = nullptr;
  CustomDropdownField<QString>* m_status = nullptr;
  CustomTextField* m_serial = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_cancel = nullptr;
  AppButton* m_save = nullptr;
};
