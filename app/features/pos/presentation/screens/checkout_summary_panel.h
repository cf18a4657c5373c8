#pragma once

// The payment panel: the total due, the payment method, the cash received (typed,
// tapped on the number pad or made up of note chips), the payment summary and
// the suggested change, and the closing actions. It changes nothing but the cart
// and keeps only the cash text and the note selection of its own.
//
// handleCheckout completes the sale in one pass: it refuses an incomplete
// payment, makes sure the cashier has an open drawer shift, records the sale
// (uploaded or queued offline), kicks the drawer, builds and prints the receipt,
// reports the result and gives the keyboard focus back to the product search.
// While it runs the panel is busy: both checkout buttons are disabled, every
// other way in starts nothing, and the cart refuses line changes, so the bill
// recorded is the bill that was read.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PosBillDiscountCard;
class PosCalculationsCard;
class PosCashNoteChip;
class PosCashReceivedTextField;
class PosChangeBreakdownCard;
class PosNumberPad;
class PosPaymentMethodButton;
class PosReceiptOutput;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct CartState;

struct CheckoutSummaryPanelOptions {
  // Run after a completed sale.
  std::function<void()> onCheckoutComplete{};
  // Wraps the whole panel in a vertical scroll view.
  bool isScrollable = false;
  // The panel's inner margin; none: the default margin.
  std::optional<QMargins> contentInsets{};
};

class CheckoutSummaryPanel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kReturnFocusMs = 1200;
  static constexpr int kPrintDialogPauseMs = 120;

  CheckoutSummaryPanel(ProviderContainer& container, CheckoutSummaryPanelOptions options = {},
                       QWidget* parent = nullptr);
  ~CheckoutSummaryPanel() override;

  // Wraps the panel in its own vertical scroll view, or not (the page that
  // places it may change its layout with the window's width).
  void setScrollable(bool scrollable);

  // Completes the sale (see above). Never fails: every failure is reported here.
  QCoro::Task<> handleCheckout(bool openDrawer = false);
  [[nodiscard]] bool isCheckoutBusy() const;

  void onNumPadTap(const QString& key);
  void updateAmount();
  void addNote(double value);
  void removeNote(double value);
  void setExactAmount(double amount);
  void clearNotes();
  // Note value and count, in the order the notes were first tapped.
  [[nodiscard]] const QList<QPair<double, int>>& selectedNotes() const { return m_selectedNotes; }

  [[nodiscard]] QString totalText() const;
  [[nodiscard]] QString itemsBadgeText() const;
  [[nodiscard]] PosPaymentMethodButton* methodButton(const QString& methodKey) const;
  [[nodiscard]] PosCashReceivedTextField* cashField() const { return m_cashField; }
  [[nodiscard]] PosCashNoteChip* exactChip() const { return m_exactChip; }
  [[nodiscard]] PosCashNoteChip* noteChip(double value) const;
  [[nodiscard]] QPushButton* clearSelectionLink() const { return m_clearSelection; }
  [[nodiscard]] PosNumberPad* numberPad() const { return m_pad; }
  [[nodiscard]] PosCalculationsCard* calculationsCard() const { return m_calculations; }
  [[nodiscard]] PosChangeBreakdownCard* changeCard() const { return m_change; }
  [[nodiscard]] PosBillDiscountCard* discountCard() const;
  [[nodiscard]] QWidget* bankBox() const { return m_bankBox; }
  [[nodiscard]] QComboBox* bankCombo() const { return m_bankCombo; }
  [[nodiscard]] QWidget* cashSection() const { return m_cashSection; }
  [[nodiscard]] QWidget* serialWarning() const { return m_serialWarning; }
  [[nodiscard]] QPushButton* openDrawerButton() const { return m_openDrawer; }
  [[nodiscard]] QPushButton* printButton() const { return m_print; }
  [[nodiscard]] QPushButton* manualDrawerButton() const { return m_manualDrawer; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // A drawer kick of one sale: whether it has ended and opened the drawer, and
  // whether the receipt's messages have been shown.
  struct DrawerKick {
    bool done = false;
    bool opened = false;
    bool receiptDone = false;
    bool receiptFailed = false;
  };
  static QCoro::Task<> runCheckout(QPointer<CheckoutSummaryPanel> self, ProviderContainer* container, bool openDrawer);
  static QCoro::Task<> kickDrawer(std::shared_ptr<PosReceiptOutput> output, std::shared_ptr<DrawerKick> kick);
  // Tells the cashier whether the drawer opened (once the receipt is done).
  static void sayDrawerKick(const DrawerKick& kick);

  QWidget* buildContent();
  QWidget* buildTotalRow();
  QWidget* buildBankBox();
  QWidget* buildCashSection();
  QWidget* buildActions();
  void refresh();
  void refreshBankBox(const CartState& cart);
  void applyWidth();
  void queueFit();
  void fitHeight();
  void setTight(bool tight);
  void applyDrawerLook();
  [[nodiscard]] int contentHeight() const;
  void writeCashText(double amount);
  void recalculateTenderedFromNotes();
  [[nodiscard]] QString currencyCode() const;
  [[nodiscard]] bool onScreen() const;

  ProviderContainer& m_container;
  CheckoutSummaryPanelOptions m_options;
  QList<QPair<double, int>> m_selectedNotes;
  bool m_narrow = false;
  bool m_fitQueued = false;
  bool m_tight = false;
  QString m_currencyCode;
  Subscription m_cartSub;
  Subscription m_businessSub;
  Subscription m_banksSub;

  QWidget* m_content = nullptr;
  QVBoxLayout* m_contentColumn = nullptr;
  QWidget* m_actions = nullptr;
  class QScrollArea* m_scroll = nullptr;
  QLabel* m_total = nullptr;
  QLabel* m_items = nullptr;
  QBoxLayout* m_totalRow = nullptr;
  QPointer<PosBillDiscountCard> m_discountCard;
  QList<PosPaymentMethodButton*> m_methods;
  QWidget* m_bankBox = nullptr;
  QComboBox* m_bankCombo = nullptr;
  QWidget* m_cashSection = nullptr;
  QPushButton* m_clearSelection = nullptr;
  PosCashNoteChip* m_exactChip = nullptr;
  QList<PosCashNoteChip*> m_noteChips;
  QBoxLayout* m_tenderRow = nullptr;
  QBoxLayout* m_actionRow = nullptr;
  // The payment methods' rows and the notes' rows: a phone takes each row in two.
  QList<QBoxLayout*> m_methodRows;
  QList<QBoxLayout*> m_noteRows;
  QBoxLayout* m_notesHead = nullptr;
  QBoxLayout* m_tenderLeft = nullptr;
  QBoxLayout* m_tenderRight = nullptr;
  QBoxLayout* m_notesColumn = nullptr;

  PosCashReceivedTextField* m_cashField = nullptr;
  PosNumberPad* m_pad = nullptr;
  PosCalculationsCard* m_calculations = nullptr;
  PosChangeBreakdownCard* m_change = nullptr;
  QWidget* m_serialWarning = nullptr;
  QPushButton* m_openDrawer = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_manualDrawer = nullptr;
};
