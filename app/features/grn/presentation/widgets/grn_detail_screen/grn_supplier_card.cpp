/*
 * Lays out who delivered a note and its main figures: a heading with a status chip over a framed
 * card. The constructor builds it from top to bottom in one pass. Supplier name and figures are
 * shown for every note, while contacts, address, supplier bill, payment date and destination
 * appear only if the note has them. Each section after the address brings its own divider, so a
 * section left out leaves no stray line.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_supplier_card.h"

#include "features/grn/data/models/grn_model.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"
#include "session/widgets/location_type_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace R = GrnDetailRules;

namespace {

// An icon beside a caption over its value.
QWidget* grnSupplierIconItem(LineIcon icon, const QColor& iconColor, const QString& label, const QString& value,
                             bool isDark, QWidget* parent, bool isPrimary) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(Spacing::sm);
  // The icon keeps to the top, beside the caption, when the value runs over several lines; the
  // text takes the remaining width.
  l->addWidget(new IconView(icon, iconColor, 18, row), 0, Qt::AlignTop);
  l->addWidget(GrnSupplierCard::infoItem(label, value, isDark, row, isPrimary), 1);
  return row;
}

}  // namespace

QWidget* GrnSupplierCard::infoItem(const QString& label, const QString& value, bool isDark, QWidget* parent,
                                   bool isPrimary) {
  // The look comes from GrnDetailParts; the icon items above go through here too, so items with
  // and without an icon match.
  return GrnDetailParts::infoItem(label, value, isDark, parent, isPrimary);
}

QWidget* GrnSupplierCard::buildStatusChip(const GrnModel& grn, bool isDark, QWidget* parent) {
  // Held as a local value, so the changes below affect this chip and not the shared look of the
  // status.
  ShownStatus shown = StatusLooks::of(grn.status);
  // The note's page tells a cancelled note apart in red (the list shows it green).
  if (grn.status == GrnNoteStatus::cancelled) shown.role = StatusRole::danger;
  // The chip shows the status in its wire spelling instead of the shared label, and upper-casing
  // is switched off below to keep that spelling.
  shown.label = grn.status.wire();
  StatusPill::Options options;
  options.upperCase = false;
  options.look.padding = QStringLiteral("3px 10px");
  options.look.fontWeight = 700;
  options.accessiblePrefix = QStringLiteral("Status ");
  auto* pill = new StatusPill(shown, options, parent);
  pill->setObjectName(QStringLiteral("grnStatusChip"));
  return pill;
}

GrnSupplierCard::GrnSupplierCard(const GrnModel& grn, bool isDark, const QString& symbol, bool multiBranch,
                                 QWidget* parent)
    : QWidget(parent) {
  using namespace GrnDetailParts;
  // All texts are taken from the note during construction and the constructor keeps no reference
  // to it, so a later change of the note does not reach these labels.
  setObjectName(QStringLiteral("grnSupplierCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(Spacing::sm);
  auto* head = new QHBoxLayout;
  head->addWidget(heading(QStringLiteral("Supplier / Vendor"), isDark, this), 1);
  head->addWidget(buildStatusChip(grn, isDark, this), 0, Qt::AlignVCenter);
  // Sets a least height for the row, so the heading keeps its place however low the chip is.
  head->addStrut(kHeadingRowHeight);
  outer->addLayout(head);

  // Widgets below take frame.card as their parent, while their place in the card comes from its
  // column layout.
  CardFrame frame = card(isDark, "grnSupplierFrame", this);
  outer->addWidget(frame.card);
  QVBoxLayout* col = frame.column;
  const QString name = grn.vendorName.isEmpty() ? QStringLiteral("No Supplier Specified") : grn.vendorName;
  QLabel* vendor =
      PanelParts::label(name, AppTextStyles::bodyLarge(isDark).withWeight(700), frame.card, Qt::AlignLeft, true);
  vendor->setObjectName(QStringLiteral("grnVendorName"));
  col->addWidget(vendor);
  // The row is made only if it will hold something; an empty widget would still cost the column
  // one more spacing. The flow layout lets the phone move under the contact when the card is
  // narrow.
  if (!grn.vendorContactPerson.isEmpty() || !grn.vendorPhone.isEmpty()) {
    auto* contacts = new QWidget(frame.card);
    auto* flow = new FlowLayout(contacts, 16, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    const TextStyle small = AppTextStyles::bodySmall(isDark, true);
    if (!grn.vendorContactPerson.isEmpty()) {
      flow->addWidget(PanelParts::label(QStringLiteral("Contact: ") + grn.vendorContactPerson, small, contacts));
    }
    if (!grn.vendorPhone.isEmpty()) {
      flow->addWidget(PanelParts::label(QStringLiteral("Phone: ") + grn.vendorPhone, small, contacts));
    }
    col->addWidget(contacts);
  }
  if (!grn.vendorAddress.isEmpty()) {
    col->addWidget(
        PanelParts::label(grn.vendorAddress, AppTextStyles::bodySmall(isDark, true), frame.card, Qt::AlignLeft, true));
  }

  // A date counts only if it is both present and valid, so a stored but invalid one is treated as
  // missing. The same test is repeated below because the number alone is enough to open this
  // section.
  const bool hasBill =
      !grn.supplierInvoiceNumber.isEmpty() || (grn.supplierInvoiceDate && grn.supplierInvoiceDate->isValid());
  if (hasBill) {
    col->addWidget(PanelParts::divider(isDark, frame.card));
    auto* bill = new QHBoxLayout;
    bill->setSpacing(Spacing::md);
    if (!grn.supplierInvoiceNumber.isEmpty()) {
      // Number and date have equal stretch: together they share the width in halves, and one alone
      // gets all of it.
      bill->addWidget(grnSupplierIconItem(LineIcon::document, grey(isDark), QStringLiteral("SUPPLIER INVOICE #"),
                                          grn.supplierInvoiceNumber, isDark, frame.card, true),
                      1);
    }
    if (grn.supplierInvoiceDate && grn.supplierInvoiceDate->isValid()) {
      bill->addWidget(
          grnSupplierIconItem(LineIcon::calendar, grey(isDark), QStringLiteral("SUPPLIER BILL DATE"),
                              R::dayText(grn.supplierInvoiceDate, "MMM dd, yyyy"), isDark, frame.card, true),
          1);
    }
    col->addLayout(bill);
  }

  // Drawn without a condition, because the figures below are always there, whatever came before.
  col->addWidget(PanelParts::divider(isDark, frame.card));
  auto* figures = new QHBoxLayout;
  figures->setSpacing(Spacing::md);
  // infoItem is the class's own method here, since class scope is searched before the names that
  // the using directive brings in. Equal stretch gives three even columns, and top alignment keeps
  // their captions level when one value wraps.
  figures->addWidget(infoItem(QStringLiteral("RECEIPT DATE & TIME"), R::receiptTime(grn.grnDate), isDark, frame.card),
                     1, Qt::AlignTop);
  figures->addWidget(infoItem(QStringLiteral("TOTAL ITEMS"), R::totalItemsText(grn.items), isDark, frame.card), 1,
                     Qt::AlignTop);
  figures->addWidget(infoItem(QStringLiteral("TOTAL COST"), symbol + CurrencyNumExt::toCurrencyFormat(grn.totalAmount),
                              isDark, frame.card, true),
                     1, Qt::AlignTop);
  col->addLayout(figures);

  // As with the bill date, an invalid date hides the section instead of showing an empty value.
  if (grn.paymentDate && grn.paymentDate->isValid()) {
    col->addWidget(PanelParts::divider(isDark, frame.card));
    col->addWidget(grnSupplierIconItem(LineIcon::calendar, green(isDark), QStringLiteral("PAYMENT PAID DATE"),
                                       R::dayText(grn.paymentDate, "MMM dd, yyyy"), isDark, frame.card, false));
  }

  // The destination needs both conditions: with a single branch it is left out even if the note
  // names a location, and with several a note without a name shows nothing.
  if (multiBranch && !grn.locationName.isEmpty()) {
    col->addWidget(PanelParts::divider(isDark, frame.card));
    auto* row = new QHBoxLayout;
    row->setSpacing(Spacing::sm);
    row->addWidget(new IconView(LineIcon::house, primary(isDark), 20, frame.card), 0, Qt::AlignTop);
    auto* place = new QVBoxLayout;
    place->setSpacing(Spacing::xs);
    TextStyle caption = AppTextStyles::bodySmall(isDark, true).withSize(11).withWeight(700);
    caption.letterSpacing = 0.5;
    place->addWidget(PanelParts::label(QStringLiteral("RECEIVING DESTINATION"), caption, frame.card));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(Spacing::sm);
    QLabel* location =
        PanelParts::label(grn.locationName, AppTextStyles::bodyMedium(isDark).withWeight(700), frame.card);
    location->setObjectName(QStringLiteral("grnLocationName"));
    nameRow->addWidget(location);
    // The type is checked on its own, so a named location without a type appears without a badge.
    if (!grn.locationType.isEmpty())
      nameRow->addWidget(new LocationTypeBadge(grn.locationType, true, isDark, frame.card));
    // Takes up the spare width, which keeps the badge next to the name instead of at the far edge.
    nameRow->addStretch(1);
    place->addLayout(nameRow);
    row->addLayout(place, 1);
    col->addLayout(row);
  }
}
