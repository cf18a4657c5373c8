#pragma once

// The cards of a claim's detail page and the small pieces they share: the
// section header, the card frame, a label/value row and a label/pill row; the
// customer, product (with the unit's inflow GRN), defect, resolution, linked
// repair, supplier and history cards. Links push their page and wait for
// nothing; copy buttons put the text on the clipboard with a toast. The choices
// behind the cards (the serial source, the history entry's look) are plain
// functions beside them.

#include "features/products/data/models/product_serial_model.h"
#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/providers/provider.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icon.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppRouter;
class AsyncView;
template <class T>
class CustomDropdownField;
class QMargins;
struct TextStyle;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace WarrantyDetailTexts {

// The first serial record one of whose numbers, lower-cased and trimmed, is the
// serial lower-cased and trimmed; -1 for none.
[[nodiscard]] int serialSourceIndex(const QList<ProductSerialModel>& records, const QString& serial);

struct SerialSource {
  QString vendor;     // the GRN's supplier name; "Unknown Vendor" without a GRN
  QString grnNumber;  // "Unknown GRN" without a GRN
  QString grnId;      // the record's GRN id, else its GRN's; empty: no link
};
[[nodiscard]] SerialSource serialSourceOf(const ProductSerialModel& record);

struct HistoryLook {
  QString title;
  QColor color;
  LineIcon icon = LineIcon::infoCircle;
};
// By the action compared upper-cased; another action shows as stored with
// blanks for its underscores, in slate.
[[nodiscard]] HistoryLook historyLook(const QString& action);
// "Performed by: Demo Owner (BUSINESS OWNER)"; "Staff" without a name.
[[nodiscard]] QString performedBy(const WarrantyHistoryModel& entry);

}  // namespace WarrantyDetailTexts

namespace WarrantyDetailParts {

// The small muted bold title above a card.
QLabel* sectionHeader(const QString& title, bool dark, QWidget* parent);
// The label on the left, the value semi-bold on the right, wrapping.
QWidget* infoRow(const QString& label, const QString& value, bool dark, QWidget* parent);
// The label on the left, a dot and the value in the colour on its tint.
QWidget* pillInfoRow(const QString& label, const QString& value, const QColor& color, bool dark, QWidget* parent);
// A text in the brand blue with an up-right arrow that pushes `path`, or the
// plain text when `path` is empty.
QWidget* link(const QString& text, const QString& path, const TextStyle& style, AppRouter& router, QWidget* parent);
// The content page of `body`: one scrolling column, centred at the top within
// the margins, as narrow as the window; returns the widget the page is built in.
QWidget* scrollingPage(AsyncView* body, const QMargins& margins);
// A drop-down of (code, label) choices showing `value`; long labels do not widen
// a narrow page (the shown one is cut instead).
CustomDropdownField<QString>* choiceField(const QString& label, const QList<std::pair<QString, QString>>& choices,
                                          const std::optional<QString>& value,
                                          std::function<void(const QString&)> changed, bool dark, QWidget* parent);
// A copy icon button that puts `text` on the clipboard and shows `toast`.
QPushButton* copyButton(const QString& tooltip, const QString& text, const QString& toast, bool dark, QWidget* parent);

}  // namespace WarrantyDetailParts

// The common frame of the detail cards: rounded, bordered, its children stacked.
class WarrantyDetailInfoCard : public Card {
 public:
  WarrantyDetailInfoCard(bool dark, const QString& objectName, QWidget* parent);
  [[nodiscard]] QVBoxLayout* column() const { return m_column; }

 private:
  QVBoxLayout* m_column;
};

struct WarrantyDetailCardContext {
  ProviderContainer* container = nullptr;
  AppRouter* router = nullptr;
  bool dark = false;
  QString currencySymbol = QStringLiteral("Rs.");
};

namespace WarrantyDetailCards {

QWidget* customerCard(const WarrantyDetailCardContext& c, const QString& name, const QString& phone,
                      const QString& email, const QString& customerId, QWidget* parent);
// Watches the product's serial records for the unit's inflow GRN while it lives.
QWidget* productCard(const WarrantyDetailCardContext& c, const QString& productId, const QString& productName,
                     const QString& serial, const QString& invoiceNumber, const QString& invoiceId, QWidget* parent);
QWidget* defectCard(const WarrantyDetailCardContext& c, const QString& issue, QWidget* parent);
QWidget* resolutionCard(const WarrantyDetailCardContext& c, const QString& resolutionType, const QString& disposition,
                        const std::optional<QString>& replacementSerial, const std::optional<QString>& resolvedDate,
                        const QString& notes, QWidget* parent);
QWidget* repairCard(const WarrantyDetailCardContext& c, const WarrantyClaimModel& claim, QWidget* parent);
QWidget* supplierCard(const WarrantyDetailCardContext& c, const QString& supplier, const QString& status,
                      std::function<void()> update, QWidget* parent);
// None for a claim without history.
QWidget* timelineCard(const WarrantyDetailCardContext& c, const WarrantyClaimModel& claim, QWidget* parent);

}  // namespace WarrantyDetailCards
