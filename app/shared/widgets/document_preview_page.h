#pragma once

// The frame both document previews (an invoice, a quotation) are built in: the
// wide layout's two panes side by side 3 : 2, each scrolling on its own, with
// the document sheet on the left (the business block beside the document's
// title and number); the narrow layout's one scrolling column; the lines and
// totals shown in the billing currency; and the save and "Export & Share"
// buttons in their states. Each kind fills the panes with its own cards.

#include "shared/models/document_item_model.h"
#include "shared/widgets/totals_summary_card.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppButton;
class QFrame;
class QLabel;
class QScrollArea;
class QWidget;

namespace DocumentPreviewPage {

// A bare record id: exactly 24 hexadecimal digits.
[[nodiscard]] bool isRawMongoId(const std::optional<QString>& text);

// The content in a frameless vertical scroller.
QScrollArea* scrolling(QWidget* content, QWidget* parent);

// The business block of the document sheet (none without a profile).
struct SheetBusiness {
  QString businessName;
  QString email;
  QString phone;
  QString address;
  QString city;
};

struct Sheet {
  QFrame* frame = nullptr;
  QLabel* number = nullptr;  // the number under the title, or "Draft"
};

// The bordered document sheet: the business block at the left, `title`
// ("INVOICE", "QUOTATION") over the number (or "Draft") at the right, a divider,
// then `content`.
Sheet documentSheet(const std::optional<SheetBusiness>& business, const QString& title, const QString& number,
                    QWidget* content, bool isDark, QWidget* parent);

// Lays `body` out as the wide layout: the sheet's pane and the side pane 3 : 2.
void wideBody(QWidget* body, QWidget* sheet, QWidget* side);
// Lays `body` out as the narrow layout: the column, scrolling.
void narrowBody(QWidget* body, QWidget* column);

// The amounts of a document as the preview shows them: in the billing currency
// when the document is billed in another one (each amount divided by the rate),
// else in the business currency.
struct DisplayCurrency {
  bool foreign = false;
  double rate = 1;
  QString symbol;
  QString baseCurrency;  // the business currency code ("LKR" without one)
};
[[nodiscard]] DisplayCurrency displayCurrency(const std::optional<QString>& foreignCurrency,
                                              const std::optional<double>& exchangeRate, const QString& baseCurrency);
// The lines with unit prices (and fixed discounts) divided by the rate; the
// stored lines stay as they are.
[[nodiscard]] QList<DocumentItemModel> displayLines(const QList<DocumentItemModel>& lines, const DisplayCurrency& c);

struct StoredTotals {
  double subtotal = 0;
  double taxRate = 0;
  double taxAmount = 0;
  double discount = 0;
  QString discountType;
  double discountPercentage = 0;
  double serviceCharge = 0;
  double grandTotal = 0;
};
// The totals card's input: the amounts divided by the rate and, for a document
// in another currency, the undivided grand total as "Base Currency Total (...)".
[[nodiscard]] TotalsSummary totalsSummary(const QList<DocumentItemModel>& shownLines, const StoredTotals& stored,
                                          const DisplayCurrency& c);

// The save button's texts.
struct SaveLabels {
  QString save;     // "Save Invoice"
  QString update;   // "Update Invoice"
  QString saved;    // "Invoice Saved"
  QString updated;  // "Invoice Updated"
};
// Saving: "Saving..." with a small spinner, disabled; saved: the saved text with
// a check mark, disabled and faded; otherwise the save (floppy) or update
// (clock) text, enabled, running `onSave`.
void applySaveState(AppButton* button, bool saving, bool saved, bool edit, const SaveLabels& labels,
                    std::function<void()> onSave);
// "Export & Share" drawn greyed out until the document is saved.
void applyExportLock(AppButton* button, bool saved, const QString& lockedDescription);

}  // namespace DocumentPreviewPage
