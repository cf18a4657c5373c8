#pragma once

// Correcting a claim ("/warranties/:id/edit"), read by its id: the header (the
// number and loaded status; with the bypass right, selectors that move the
// claim to another customer, invoice, product and date), the description,
// internal notes and defective serial, the status and the whole resolution
// with its stock preview. Working values come from the first loaded claim
// only. The save sends what differs from the loaded claim; the resolution's
// parts only once the user changed them (or the status, type or disposition).

#include "features/warranties/data/models/warranty_claim_model.h"
#include "features/warranties/presentation/utils/warranty_edit_rules.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WarrantySupplierList;
template <class T>
class CustomDropdownField;

class WarrantyEditScreen : public QWidget {
  Q_OBJECT

 public:
  WarrantyEditScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent = nullptr);
  ~WarrantyEditScreen() override;

  // "loading", "error", "content" or "denied".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] const WarrantyEditValues& values() const { return m_values; }
  [[nodiscard]] bool isSerialised() const;
  [[nodiscard]] CustomTextField* issueField() const { return m_issue; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] CustomDropdownField<QString>* statusField() const { return m_status; }
  [[nodiscard]] CustomDropdownField<QString>* resolutionField() const { return m_type; }
  [[nodiscard]] CustomDropdownField<QString>* dispositionField() const { return m_disposition; }
  [[nodiscard]] CustomDropdownField<QString>* supplierStatusField() const { return m_vendorStatus; }
  [[nodiscard]] CustomTextField* vendorSerialField() const { return m_vendorSerial; }
  [[nodiscard]] CustomTextField* stockSearchField() const { return m_stockSearch; }
  // The rows of the three lists, as shown.
  [[nodiscard]] QList<QPushButton*> billedSerialRows() const { return m_serialRows; }
  [[nodiscard]] QList<QPushButton*> supplierRows() const { return m_supplierRows; }
  [[nodiscard]] QList<QPushButton*> stockSerialRows() const { return m_stockRows; }
  [[nodiscard]] QString stockNotice() const;
  [[nodiscard]] QStringList bannerLines() const { return m_bannerLines; }
  // The header's selector boxes (bypass right) in order: customer, invoice, product, date.
  [[nodiscard]] QList<QPushButton*> headerSelectors() const { return m_selectors; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }

  void save();
  void pickCustomer();
  void pickInvoice();
  void pickProduct();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> send(QPointer<WarrantyEditScreen> self, ProviderContainer* container, QString id,
                            WarrantyClaimModel loaded, WarrantyClaimEdit edit, bool resolves);
  static QCoro::Task<> selectCustomer(QPointer<WarrantyEditScreen> self);
  static QCoro::Task<> selectInvoice(QPointer<WarrantyEditScreen> self);
  static QCoro::Task<> selectProduct(QPointer<WarrantyEditScreen> self);
  static QCoro::Task<> selectDate(QPointer<WarrantyEditScreen> self);
  void renderLoad();
  void start(const WarrantyClaimModel& claim);
  void buildForm();
  void renderHeader();
  void renderSerials();
  void renderResolution();
  void renderSuppliers();
  void renderStock();
  void renderBanner();
  void applyColumns();
  [[nodiscard]] std::optional<InvoiceModel> claimInvoice() const;
  [[nodiscard]] std::optional<DocumentItemModel> claimedLine() const;
  [[nodiscard]] QString replacementProduct() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_mayMove = false;
  std::optional<WarrantyClaimModel> m_loaded;
  WarrantyEditValues m_values;
  QString m_serialSearch;
  QString m_stockSearchText;
  QString m_stockProduct;
  AsyncView* m_body = nullptr;
  QWidget* m_form = nullptr;
  QBoxLayout* m_columns = nullptr;
  QVBoxLayout* m_headerColumn = nullptr;
  QList<QPushButton*> m_selectors;
  CustomTextField* m_issue = nullptr;
  CustomTextField* m_notes = nullptr;
  QWidget* m_serialBlock = nullptr;
  QVBoxLayout* m_serialList = nullptr;
  QList<QPushButton*> m_serialRows;
  CustomDropdownField<QString>* m_status = nullptr;
  QWidget* m_resolvedBlock = nullptr;
  CustomDropdownField<QString>* m_type = nullptr;
  CustomDropdownField<QString>* m_disposition = nullptr;
  QWidget* m_supplierBlock = nullptr;
  QVBoxLayout* m_supplierList = nullptr;
  QList<QPushButton*> m_supplierRows;
  CustomDropdownField<QString>* m_vendorStatus = nullptr;
  CustomTextField* m_vendorSerial = nullptr;
  QWidget* m_stockBlock = nullptr;
  CustomTextField* m_stockSearch = nullptr;
  QVBoxLayout* m_stockList = nullptr;
  QList<QPushButton*> m_stockRows;
  QLabel* m_stockNotice = nullptr;
  QVBoxLayout* m_bannerSlot = nullptr;
  QStringList m_bannerLines;
  AppButton* m_save = nullptr;
  WarrantySupplierList* m_suppliers = nullptr;
  Subscription m_claim;
  Subscription m_invoices;
  Subscription m_stock;
  Subscription m_list;
};
