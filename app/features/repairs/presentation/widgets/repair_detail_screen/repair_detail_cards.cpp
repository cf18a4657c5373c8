/*
 * Turns one repair job's data into finished Qt widget trees, each built in a single pass by a free
 * function and handed to the caller to place. The row-style cards share one path: cardsFrame makes
 * the padded card and its column, then cardsRow appends label and value rows in call order, with
 * timeText supplying the date values. Widgets belong to their Qt parent, so the returned pointers
 * are not for the caller to delete. Callbacks are copied into the signal handlers and so outlive
 * the call that built the card. Amounts are formatted as they come, so the caller passes a job
 * already in the currency whose code it gives.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_cards.h"

#include "features/repairs/presentation/utils/repair_status_utils.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace RepairDetailCards {

// A missing time and an invalid one both give the fallback. The value goes through UTC first, so
// the stored time zone doesn't matter. The date can shift with the conversion: 20:00 UTC is 01:30
// the next day in Sri Lanka, so a date-only format shows the later day.
QString timeText(const std::optional<QDateTime>& at, const QString& format, const QString& fallback) {
  if (!at || !at->isValid()) return fallback;
  return TimeSyncService::toSriLanka(at->toUTC()).toString(format);
}

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// The order here is the order of the menu entries, and the lower-case key is what the chip hands
// to its callback.
const QStringList& jobStatusKeys() {
  static const QStringList keys{"received", "diagnosing", "in_progress", "repaired", "delivered", "cancelled"};
  return keys;
}

// Works on a copy because replace() edits in place. The result is for display only: outsourceColor
// compares the raw status with its underscores, so it must not be given this text.
QString outsourceStatusText(const QString& status) {
  QString t = status;
  t.replace(QLatin1Char('_'), QLatin1Char(' '));
  return t.toUpper();
}

namespace {

// A card with the column layout installed on it, passed around together so that rows can be both
// parented to the card and added to its column. It owns neither.
struct CardsFrame {
  Card* card;
  QVBoxLayout* column;
};

// An empty heading adds no label at all, which lets outsourceCard put its own heading row, with
// the pencil, at the top.
CardsFrame cardsFrame(bool dark, const char* name, QWidget* parent, const QString& heading = {}) {
  auto* card = new Card(dark, QString::fromLatin1(name), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(Spacing::lg, Spacing::lg, Spacing::lg, Spacing::lg);
  col->setSpacing(Spacing::sm);
  if (!heading.isEmpty())
    col->addWidget(PanelParts::label(heading, AppTextStyles::bodyLarge(dark).withWeight(700), card));
  return {card, col};
}

// The divider goes above the row, so a card whose first content is a row passes `first` to avoid a
// line along its top edge. The object name lands on the value label, and the accessible name joins
// both texts, for example "Created By: System / Staff".
void cardsRow(CardsFrame& f, bool dark, const QString& label, const QString& value, const char* name,
              bool first = false) {
  if (!first) f.column->addWidget(PanelParts::divider(dark, f.card));
  auto* row = new QHBoxLayout;
  row->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(dark, true), f.card));
  QLabel* v = PanelParts::label(value, AppTextStyles::bodyMedium(dark).withWeight(700), f.card, Qt::AlignRight, true);
  v->setObjectName(QString::fromLatin1(name));
  v->setAccessibleName(label + QStringLiteral(": ") + value);
  row->addWidget(v, 1);
  f.column->addLayout(row);
}

// The match is exact and case-sensitive on the raw status; other text, an empty one included,
// falls through to grey.
QColor outsourceColor(const QString& s) {
  if (s == QLatin1String("SENT_FOR_REPAIR")) return ThemeColors::Palette::Vivid::kBlue500;
  if (s == QLatin1String("REPAIRED")) return ThemeColors::Palette::Vivid::kGreen500;
  if (s == QLatin1String("UNREPAIRABLE")) return ThemeColors::Palette::Vivid::kRed500;
  if (s == QLatin1String("RETURNED_TO_STORE")) return ThemeColors::Palette::Vivid::kPurple500;
  return ThemeColors::Palette::Vivid::kGrey500;
}

}  // namespace

// The two dates and the creator keep their rows and show a fallback text when missing, while a
// location without a value gets no row. Expected Return must stay first, as it is the one row
// built without a divider.
QWidget* jobInfoCard(const RepairModel& job, bool dark, QWidget* parent) {
  CardsFrame f = cardsFrame(dark, "repairJobInfoCard", parent);
  cardsRow(f, dark, QStringLiteral("Expected Return"),
           timeText(job.expectedReturnDate, QStringLiteral("dddd, MMMM dd, yyyy"), QStringLiteral("Not scheduled")),
           "repairExpectedReturn", true);
  cardsRow(f, dark, QStringLiteral("Created At"),
           timeText(job.createdAt, QStringLiteral("MMMM dd, yyyy hh:mm AP"), QStringLiteral("N/A")), "repairCreatedAt");
  cardsRow(f, dark, QStringLiteral("Created By"), job.createdBy.value_or(QStringLiteral("System / Staff")),
           "repairCreatedBy");
  if (job.intakeLocationName)
    cardsRow(f, dark, QStringLiteral("Intake Branch"), *job.intakeLocationName, "repairIntake");
  if (job.currentLocationName) {
    cardsRow(f, dark, QStringLiteral("Current Location"), *job.currentLocationName, "repairCurrentLocation");
  }
  if (job.workshopLocationName) {
    cardsRow(f, dark, QStringLiteral("Central Workshop"), *job.workshopLocationName, "repairWorkshop");
  }
  if (job.handoverLocationName) {
    cardsRow(f, dark, QStringLiteral("Pickup Branch"), *job.handoverLocationName, "repairPickupBranch");
  }
  return f.card;
}

// An empty `onSelect` gives a bare pill; otherwise the pill sits inside a tap frame that opens the
// menu. Both outer widgets carry the name "repairStatusChip", so a lookup finds the chip in either
// form, and the inner pill has a name of its own.
QWidget* statusChip(const QString& status, std::function<void(const QString&)> onSelect, bool dark, QWidget* parent) {
  Q_UNUSED(dark);
  const QColor colour = StatusLooks::colorOfText<RepairJobStatus>(status);
  Pill::Look look;
  look.fill = 1.0;
  look.background = colour;
  look.ink = ThemeColors::kOnAccent;
  look.fontWeight = 700;
  look.padding = QStringLiteral("4px 10px");
  const QString label = status.toUpper() + (onSelect ? QStringLiteral(" ▾") : QString());
  if (!onSelect) {
    auto* pill = new Pill(label, colour, look, parent);
    pill->setObjectName(QStringLiteral("repairStatusChip"));
    pill->setAccessibleName(QStringLiteral("Job status ") + status.toUpper());
    return pill;
  }
  auto* frame = new TapFrame({}, parent);
  frame->setObjectName(QStringLiteral("repairStatusChip"));
  frame->setAccessibleName(QStringLiteral("Job status ") + status.toUpper() + QStringLiteral(", change"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  auto* pill = new Pill(label, colour, look, frame);
  pill->setObjectName(QStringLiteral("repairStatusChipLabel"));
  row->addWidget(pill);
  // Set after construction because the handler needs the frame itself, as the menu's parent and
  // for its position.
  frame->setOnTap([frame, onSelect] {
    // A popup, not a nested loop: choosing an entry hands its key on.
    auto* menu = new QMenu(frame);
    menu->setObjectName(QStringLiteral("repairStatusMenu"));
    menu->setAccessibleName(QStringLiteral("Change job status"));
    // A new menu is made on each tap; without this, closed menus would pile up as children of the
    // frame until it was destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& key : jobStatusKeys()) {
      QAction* a = menu->addAction(key.toUpper());
      QFont bold = a->font();
      bold.setBold(true);
      a->setFont(bold);
      // The handler captures the key itself, so the callback gets "in_progress" while the entry
      // reads "IN_PROGRESS".
      a->setData(key);
      QObject::connect(a, &QAction::triggered, menu, [onSelect, key] { onSelect(key); });
    }
    // The point is the frame's bottom-left corner in screen coordinates, so the menu drops down
    // right under the chip.
    menu->popup(frame->mapToGlobal(QPoint(0, frame->height())));
  });
  return frame;
}

QWidget* customerCard(const std::optional<QString>& customerId, const std::optional<CustomerModel>& customer, bool wide,
                      std::function<void(const QString&, const std::optional<CustomerModel>&)> onOpen, bool dark,
                      QWidget* parent) {
  CardsFrame f = cardsFrame(dark, wide ? "repairCustomerCardWide" : "repairCustomerCard", parent,
                            QStringLiteral("Customer Details"));
  const QString name =
      customer && !customer->customerName.isEmpty() ? customer->customerName : QStringLiteral("Walk-in Customer");
  const ColorTokens t = Tokens::of(f.card);
  // The id alone decides whether the name is a link. With an id but no customer record the name
  // still opens the customer, and the callback then receives an empty optional.
  const bool link = customerId && !customerId->isEmpty();
  if (link) {
    // A link in the text's own place: the name in the link blue, one tap target.
    const QString id = *customerId;
    auto* tap = new TapFrame(
        [onOpen, id, customer] {
          if (onOpen) onOpen(id, customer);
        },
        f.card);
    tap->setObjectName(QStringLiteral("repairCustomerLink"));
    tap->setAccessibleName(QStringLiteral("Open customer ") + name);
    tap->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(tap);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* label = PanelParts::label(name, AppTextStyles::bodyLarge(dark).withWeight(700).withColor(t.brand), tap);
    label->setObjectName(QStringLiteral("repairCustomerName"));
    row->addWidget(label);
    // Left alignment keeps the tap target as wide as the name instead of stretching it over the
    // whole card.
    f.column->addWidget(tap, 0, Qt::AlignLeft);
  } else {
    QLabel* plain = PanelParts::label(name, AppTextStyles::bodyLarge(dark).withWeight(700), f.card);
    plain->setObjectName(QStringLiteral("repairCustomerName"));
    f.column->addWidget(plain);
  }
  if (customer) {
    // Captures by reference, which holds only because it is called before this function returns.
    // An empty text adds neither icon nor row.
    const auto contact = [&](LineIcon icon, const QString& text, const char* objectName) {
      if (text.isEmpty()) return;
      auto* row = new QHBoxLayout;
      row->addWidget(new IconView(icon, t.mutedText, 16, f.card));
      QLabel* l = PanelParts::label(text, AppTextStyles::bodyMedium(dark, true), f.card);
      l->setObjectName(QString::fromLatin1(objectName));
      row->addWidget(l, 1);
      f.column->addLayout(row);
    };
    contact(LineIcon::phone, customer->phone, "repairCustomerPhone");
    contact(LineIcon::mail, customer->email, "repairCustomerEmail");
  }
  return f.card;
}

// Without a number the title falls back to "Invoice Details", so the banner also works for an
// invoice known only by its id. Whether to show it is the caller's decision.
QWidget* linkedInvoiceCard(const std::optional<QString>& invoiceNumber, std::function<void()> onOpen, bool dark,
                           QWidget* parent) {
  const ColorTokens t = Tokens::of(parent);
  auto* frame = TapFrame::card(QStringLiteral("repairLinkedInvoice"), dark, std::move(onOpen), parent);
  const QString title = invoiceNumber && !invoiceNumber->isEmpty() ? QStringLiteral("Invoice ") + *invoiceNumber
                                                                   : QStringLiteral("Invoice Details");
  frame->setAccessibleName(QStringLiteral("Linked invoice, ") + title);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(Spacing::lg, Spacing::md, Spacing::lg, Spacing::md);
  row->addWidget(new IconView(LineIcon::document, t.brand, 22, frame));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(
      PanelParts::label(QStringLiteral("LINKED INVOICE"), AppTextStyles::bodySmall(dark, true).withWeight(700), frame));
  QLabel* titleLabel = PanelParts::label(title, AppTextStyles::bodyLarge(dark).withWeight(700), frame);
  titleLabel->setObjectName(QStringLiteral("repairLinkedInvoiceTitle"));
  texts->addWidget(titleLabel);
  row->addLayout(texts, 1);
  row->addWidget(new IconView(LineIcon::chevronRight, t.mutedText, 18, frame));
  return frame;
}

// Returns null before building anything when the job is not outsourced, so callers must test the
// result before adding it to a layout.
QWidget* outsourceCard(const RepairModel& job, const QString& code, std::function<void()> onEdit, bool dark,
                       QWidget* parent) {
  if (!job.isOutsourced) return nullptr;
  CardsFrame f = cardsFrame(dark, "repairOutsourceCard", parent);
  auto* head = new QHBoxLayout;
  head->addWidget(
      PanelParts::label(QStringLiteral("Outsource Details"), AppTextStyles::bodyLarge(dark).withWeight(700), f.card),
      1);
  if (onEdit) {
    auto* edit = PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit Outsource Details"),
                                        Tokens::of(f.card).brand, 32, 18, f.card);
    QObject::connect(edit, &QPushButton::clicked, f.card, [onEdit] { onEdit(); });
    head->addWidget(edit);
  }
  f.column->addLayout(head);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(
      PanelParts::label(QStringLiteral("Outsource Status"), AppTextStyles::bodyMedium(dark, true), f.card));
  statusRow->addStretch();
  auto* pill = new Pill(outsourceStatusText(job.outsourceStatus), outsourceColor(job.outsourceStatus), f.card);
  pill->setObjectName(QStringLiteral("repairOutsourceStatus"));
  statusRow->addWidget(pill);
  f.column->addLayout(statusRow);
  // Not marked as first, so a divider separates this row from the status row above it.
  cardsRow(f, dark, QStringLiteral("Vendor Partner"),
           job.outsourceVendor ? job.outsourceVendor->name : QStringLiteral("Unknown Vendor"), "repairOutsourceVendor");
  cardsRow(f, dark, QStringLiteral("Outsource Cost"), CurrencyUtils::format(job.outsourceCost, code),
           "repairOutsourceCost");
  // A missing tracking number and an empty one are folded together here, so both read "N/A".
  const QString tracking = job.outsourceTrackingNumber.value_or(QString());
  cardsRow(f, dark, QStringLiteral("Tracking Number"), tracking.isEmpty() ? QStringLiteral("N/A") : tracking,
           "repairOutsourceTracking");
  cardsRow(f, dark, QStringLiteral("Sent Date"),
           timeText(job.sentToOutsourceDate, QStringLiteral("yyyy-MM-dd"), QStringLiteral("N/A")),
           "repairOutsourceSent");
  // The sent date keeps its row with "N/A" when missing, but the return date has no row until it
  // is set.
  if (job.receivedFromOutsourceDate) {
    cardsRow(f, dark, QStringLiteral("Returned Date"),
             timeText(job.receivedFromOutsourceDate, QStringLiteral("yyyy-MM-dd"), QStringLiteral("N/A")),
             "repairOutsourceReturned");
  }
  return f.card;
}

}  // namespace RepairDetailCards
