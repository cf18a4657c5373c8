#pragma once

// The details step of the goods-received wizard: the supplier, the receiving
// location (with several branches), the supplier's invoice, the add-line card,
// the received lines, the bill discount, the payment terms and notes. "Preview
// GRN" runs the checks and hands the draft over.

#include "features/grn/domain/wizard/grn_wizard_draft.h"
#include "features/locations/data/models/location_model.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppRouter;
class DiscountSection;
class QAbstractButton;
class GrnBankAccountField;
class GrnItemCard;
class GrnProductSearchDropdown;
class QTimer;
class QScrollArea;
class QVBoxLayout;
class GrnItemListModel;
class OnScreenEditorList;
struct GrnItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QButtonGroup;
template <class T>
class SearchPicker;
struct ProductModel;

class GrnStep2Screen : public QWidget {
 public:
  GrnStep2Screen(ProviderContainer& container, AppRouter& router, const GrnDraft& draft,
                 std::optional<VendorModel> vendor, std::optional<LocationModel> location, QString symbol,
                 QWidget* parent = nullptr);
  ~GrnStep2Screen() override;

  std::function<void(const std::optional<VendorModel>&)> onVendorChanged;
  std::function<void(const std::optional<LocationModel>&)> onLocationChanged;
  std::function<void(const GrnDraft&)> onDone;
  // Any change of the lines.
  std::function<void()> onChanged;

  [[nodiscard]] const GrnWizard::Details& values() const { return m_details; }
  [[nodiscard]] const std::optional<VendorModel>& vendor() const { return m_vendor; }
  [[nodiscard]] const std::optional<LocationModel>& location() const { return m_location; }
  [[nodiscard]] SearchPicker<VendorModel>* supplierPicker() const { return m_supplier; }
  [[nodiscard]] QComboBox* locationBox() const { return m_locationBox; }
  [[nodiscard]] QLineEdit* productSearch() const { return m_search; }
  [[nodiscard]] GrnProductSearchDropdown* productList() const { return m_dropdown; }
  [[nodiscard]] QLineEdit* quantityInput();
  [[nodiscard]] QLineEdit* costInput();
  [[nodiscard]] QLineEdit* discountInput();
  [[nodiscard]] QPushButton* addButton();
  [[nodiscard]] QLineEdit* sellingPriceInput();
  [[nodiscard]] DiscountSection* saleDiscounts();
  [[nodiscard]] QPushButton* pricingToggle();
  [[nodiscard]] QLabel* footerNet();
  [[nodiscard]] QLabel* footerSubtotal();
  [[nodiscard]] QLineEdit* billDiscountInput() const { return m_billDiscount; }
  [[nodiscard]] QLabel* billSummary() const { return m_billSummary; }
  [[nodiscard]] QPushButton* modeButton(const QString& mode) const;
  [[nodiscard]] QLineEdit* paidAmountInput() const { return m_paid; }
  [[nodiscard]] QLabel* paymentSummary() const { return m_paySummary; }
  // The payment block's parts (made when first asked for, as when first shown).
  [[nodiscard]] QComboBox* methodBox();
  [[nodiscard]] QPushButton* cashSourceButton(const QString& source);
  [[nodiscard]] QLineEdit* invoiceInput() const { return m_invoice; }
  [[nodiscard]] QLineEdit* billDateInput() const { return m_billDate; }
  [[nodiscard]] QPushButton* billDateClearButton() const { return m_billDateClear; }
  // The notice shown when no location may receive goods.
  [[nodiscard]] QWidget* noLocationNotice() const { return m_noLocation; }
  [[nodiscard]] QLabel* receiptText() const { return m_receipt; }
  [[nodiscard]] GrnBankAccountField* bankAccount();
  [[nodiscard]] QLineEdit* chequeNumberInput();
  [[nodiscard]] QWidget* chequeBlock();
  [[nodiscard]] QPushButton* creditDaysButton(int days) const;
  [[nodiscard]] QPushButton* dueDateButton() const { return m_dueDate; }
  [[nodiscard]] OnScreenEditorList* lineList() const { return m_lines; }
  // The card of a line while it is on screen.
  [[nodiscard]] GrnItemCard* lineCard(int row) const;
  [[nodiscard]] QPushButton* previewButton() const { return m_preview; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] const std::optional<ProductModel>& selectedProduct() const;

  // Selects a catalogue product for the add card (a pick, a match, a scan).
  void selectProduct(const ProductModel& product);
  // "Add to GRN": the line to the top of the list, or the failing check's toast.
  bool addLine();
  void removeLine(int row);
  // "Preview GRN".
  bool preview();
  void setVendor(const std::optional<VendorModel>& vendor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildLocations();
  void chooseDefaultLocation();
  void refresh();
  void stepQuantity(bool up);
  void showFooter();
  // The add card's line editor, made when first wanted.
  void buildLineEditor();
  // The upfront payment's block, made when first wanted, and its parts shown
  // for the mode and method.
  void buildPaymentBlock();
  void showPaymentBlock();
  // A card's change to its line, then the figures again.
  void updateLine(int row, const std::function<GrnItemModel(const GrnItemModel&)>& change);
  // Enter (pickFirst off) or a scan (on): the held list, then the back end.
  static QCoro::Task<> findCode(QPointer<GrnStep2Screen> self, QString code, bool pickFirst);
  static QCoro::Task<> createFromSearch(QPointer<GrnStep2Screen> self);
  void fetchProducts(const QString& text);
  [[nodiscard]] QString catalogueType() const;
  static QCoro::Task<> addSupplier(QPointer<GrnStep2Screen> self);
  static QCoro::Task<> pickDate(QPointer<GrnStep2Screen> self);
  static QCoro::Task<> pickTime(QPointer<GrnStep2Screen> self);
  static QCoro::Task<> pickBillDate(QPointer<GrnStep2Screen> self);
  void showBillDate();
  // Wide: two columns, 3 to 2, each scrolling on its own.
  void placeColumns(bool wide);
  static QCoro::Task<> pickChequeDate(QPointer<GrnStep2Screen> self);
  static QCoro::Task<> pickDueDate(QPointer<GrnStep2Screen> self);
  void showReceipt();

  ProviderContainer& m_container;
  AppRouter& m_router;
  GrnDraft m_draft;
  GrnWizard::Details m_details;
  std::optional<VendorModel> m_vendor;
  std::optional<LocationModel> m_location;
  QList<LocationModel> m_offered;
  QString m_symbol;
  QString m_currencyCode = QStringLiteral("LKR");
  bool m_submitted = false;  // "Preview GRN" was pressed: incomplete serials show
  struct Selected;
  std::unique_ptr<Selected> m_selected;
  QString m_discountType = QStringLiteral("fixed");
  Subscription m_locationsWatch;
  Subscription m_productsWatch;
  GrnProductSearchDropdown* m_dropdown = nullptr;
  QTimer* m_searchTimer = nullptr;
  QPushButton* m_searchClear = nullptr;

  SearchPicker<VendorModel>* m_supplier = nullptr;
  QLabel* m_supplierLine = nullptr;
  QPushButton* m_clear = nullptr;
  QComboBox* m_locationBox = nullptr;
  QLineEdit* m_invoice = nullptr;
  QLineEdit* m_billDate = nullptr;
  QPushButton* m_billDateClear = nullptr;
  QWidget* m_noLocation = nullptr;
  QLabel* m_receipt = nullptr;
  QLineEdit* m_search = nullptr;
  QLabel* m_productLine = nullptr;
  QLineEdit* m_qty = nullptr;
  QLineEdit* m_cost = nullptr;
  QLineEdit* m_discount = nullptr;
  QAbstractButton* m_discountTag = nullptr;
  QWidget* m_lineEditor = nullptr;
  QVBoxLayout* m_addColumn = nullptr;
  QLabel* m_costCaption = nullptr;
  QPushButton* m_priceToggle = nullptr;
  QLabel* m_priceHeadValue = nullptr;
  QWidget* m_priceBody = nullptr;
  QLabel* m_catalogPrice = nullptr;
  QLineEdit* m_sellingPrice = nullptr;
  QAbstractButton* m_allBatches = nullptr;
  DiscountSection* m_sellDiscounts = nullptr;
  QLabel* m_footerGross = nullptr;
  QLabel* m_footerSubtotal = nullptr;
  QLabel* m_footerNet = nullptr;
  QPushButton* m_add = nullptr;
  QLabel* m_linesTitle = nullptr;
  OnScreenEditorList* m_lines = nullptr;
  GrnItemListModel* m_lineModel = nullptr;
  QLineEdit* m_billDiscount = nullptr;
  QLabel* m_billSummary = nullptr;
  QButtonGroup* m_modes = nullptr;
  QVBoxLayout* m_payColumn = nullptr;
  QWidget* m_paymentBlock = nullptr;
  QWidget* m_paidRow = nullptr;
  QWidget* m_cashRow = nullptr;
  QLineEdit* m_paid = nullptr;
  QLabel* m_paySummary = nullptr;
  QComboBox* m_method = nullptr;
  QButtonGroup* m_cashSource = nullptr;
  GrnBankAccountField* m_bank = nullptr;
  QWidget* m_creditBlock = nullptr;
  QButtonGroup* m_creditDays = nullptr;
  QPushButton* m_dueDate = nullptr;
  QWidget* m_chequeBlock = nullptr;
  QLineEdit* m_chequeNumber = nullptr;
  QLabel* m_chequeDate = nullptr;
  QComboBox* m_chequeStatus = nullptr;
  QLineEdit* m_notes = nullptr;
  QPushButton* m_preview = nullptr;
  QScrollArea* m_rightScroll = nullptr;
  QVBoxLayout* m_leftColumn = nullptr;
  QVBoxLayout* m_rightColumn = nullptr;
  QList<std::pair<QWidget*, bool>> m_parts;  // in order; true: the right column when wide
  bool m_wide = false;
  bool m_dark = false;
  int m_insertedRow = -1;  // the line just added, for the next refresh
};
