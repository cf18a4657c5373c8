/*
 * Shows one repair device as a stacked card and redraws it from a full set of inputs each time the
 * owner hands one over. The constructor builds the fixed lower part (parts table, divider, cost
 * row), and render() then places the header, journey panel and details around it. Header and
 * details are replaced only when a text fingerprint of what they show differs from the last one.
 * The journey panel, parts table and cost are updated in place on each render. Callbacks travel
 * inside the inputs, so a tap in a child ends in the owner, which answers with setInputs().
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_details_section.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_journey_stepper.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_parts_table.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Everything the head and the details show, to draw them again only on a change.
QString repairCardHeadLook(const RepairItemCardInputs& in, const QString& intake, const QString& current,
                           bool showEditDelete) {
  // A field that changes the header's look must be listed here, or the old header stays on screen
  // after that field changes. Callbacks cannot be compared, so only whether each one is set goes
  // in, which decides the buttons shown. The "-" keeps a missing item status apart from an empty
  // one.
  const RepairItemModel& d = in.item;
  return QStringList{QString::number(in.index),
                     d.itemName,
                     d.serialNumber,
                     d.status,
                     d.itemStatus.value_or("-"),
                     intake,
                     current,
                     d.activeOutsourceVendorName.value_or(QString()),
                     QString::number(int(showEditDelete)),
                     QString::number(int(bool(in.callbacks.onEditItem))),
                     QString::number(int(bool(in.callbacks.onDeleteItem))),
                     QString::number(int(in.callbacks.hasActionMenu())),
                     QString::number(int(bool(in.callbacks.onItemStatusChanged)))}
      .join(QChar(0x1f));
}

// Accessories are joined with a different separator from the one between fields, so list breaks
// and field breaks stay distinct. Two entries "Bag" and "Case" therefore give another text than
// the single entry "Bag, Case", and the chips are redrawn.
QString repairCardDetailsLook(const RepairItemCardInputs& in) {
  const RepairItemModel& d = in.item;
  return QStringList{d.condition,        d.accessories.join(QChar(0x1e)),
                     d.issueDescription, d.diagnosticNotes,
                     d.resolutionNotes,  QString::number(int(bool(in.callbacks.onItemNotesChanged)))}
      .join(QChar(0x1f));
}

}  // namespace

// An empty name on the device counts as missing, just like an absent one. Without a job name
// either, the result is an empty string, on which the header leaves out its intake badge and
// branch line.
QString RepairItemCard::intakeNameOf(const RepairItemCardInputs& in) {
  if (in.item.intakeLocationName && !in.item.intakeLocationName->isEmpty()) return *in.item.intakeLocationName;
  return in.jobIntakeLocationName.value_or(QString());
}

// Falling back to the intake name makes both names equal when no current place is known. With only
// a job name "Main", both come out as "Main" and the header shows no move.
QString RepairItemCard::currentNameOf(const RepairItemCardInputs& in) {
  if (in.item.currentLocationName && !in.item.currentLocationName->isEmpty()) return *in.item.currentLocationName;
  return intakeNameOf(in);
}

RepairItemCard::RepairItemCard(const RepairItemCardInputs& inputs, bool isDark, QWidget* parent)
    : QWidget(parent), m_in(inputs), m_dark(isDark) {
  setObjectName(QStringLiteral("repairItemCard"));
  auto* panel = TintPanel::filling(this, TintPanel::outlined(PanelParts::surface(isDark), isDark, 14));
  m_column = new QVBoxLayout(panel);
  m_column->setContentsMargins(16, 14, 16, 14);
  m_column->setSpacing(12);
  // The parts table must exist before render() runs, because render() takes the panel from the
  // table's parent and places the details by the table's position.
  m_parts = new RepairItemPartsTable(CurrencyUtils::getSymbol(inputs.currencyCode), isDark, panel);
  m_column->addWidget(m_parts);
  m_column->addWidget(PanelParts::divider(isDark, panel));
  auto* costRow = new QHBoxLayout;
  costRow->addWidget(
      PanelParts::label(QStringLiteral("Estimated Cost"), AppTextStyles::bodyMedium(isDark, true), panel));
  costRow->addStretch();
  m_cost = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), panel);
  costRow->addWidget(m_cost);
  m_column->addLayout(costRow);
  // The first render skips the fingerprint comparison, so header and details are created even if
  // their fingerprints match the empty starting strings.
  render(true);
}

void RepairItemCard::setInputs(const RepairItemCardInputs& inputs) {
  m_in = inputs;
  render(false);
}

QString RepairItemCard::costText() const { return m_cost->text(); }

void RepairItemCard::render(bool first) {
  const QString intake = intakeNameOf(m_in);
  const QString current = currentNameOf(m_in);
  // Edit permission alone is not enough: at least one of the two callbacks must be set, and the
  // header then checks each of them by itself.
  const bool showEditDelete = m_in.canEdit && (m_in.callbacks.onEditItem || m_in.callbacks.onDeleteItem);
  QWidget* panel = m_parts->parentWidget();

  const QString headLook = repairCardHeadLook(m_in, intake, current, showEditDelete);
  if (first || headLook != m_headLook) {
    auto* header =
        new RepairItemHeader(m_in.item, m_in.index, intake, current, m_dark, showEditDelete, m_in.callbacks, panel);
    // The new header takes the old one's slot, so the order of the column holds. The old one is
    // hidden at once but deleted later, since this render may have been set off by a click on one
    // of its own buttons, whose handler is still running.
    if (m_header) {
      m_column->replaceWidget(m_header, header);
      m_header->hide();
      m_header->deleteLater();
    } else {
      m_column->insertWidget(0, header);
    }
    m_header = header;
    m_headLook = headLook;
  }

  if (!m_in.isIntake) {
    // The journey operations take no device, so each lambda carries its own copy of the device and
    // the callbacks. Operations without a callback stay empty, which is how the stepper knows not
    // to offer them.
    const RepairItemModel device = m_in.item;
    const RepairDeviceCallbacks cb = m_in.callbacks;
    JourneyOperations ops;
    if (cb.onTransferItem) ops.transfer = [cb, device] { cb.onTransferItem(device); };
    if (cb.onOutsourceItem) ops.outsource = [cb, device] { cb.onOutsourceItem(device); };
    if (cb.onItemStatusChanged) ops.setStatus = [cb, device](const QString& s) { cb.onItemStatusChanged(device, s); };
    if (cb.onMarkNonRepairable) ops.markNonRepairable = [cb, device] { cb.onMarkNonRepairable(device); };
    if (cb.onViewTransferHistory) ops.custodyLog = [cb, device] { cb.onViewTransferHistory(device); };
    const std::optional<QString> fallback = intake.isEmpty() ? std::nullopt : std::optional<QString>(intake);
    if (!m_journey) {
      m_journey = new RepairItemJourneyStepper(device, fallback, m_dark, m_in.canEdit, ops, panel);
      // The journey goes directly below the header, so the header must already be in the column at
      // this point.
      m_column->insertWidget(m_column->indexOf(m_header) + 1, m_journey);
    } else {
      m_journey->setDevice(device, fallback, m_in.canEdit, ops);
    }
  } else if (m_journey) {
    // Clearing the pointer lets a later render outside the intake form build a new journey panel
    // instead of using one that is about to be deleted.
    m_journey->hide();
    m_journey->deleteLater();
    m_journey = nullptr;
  }

  const QString detailsLook = repairCardDetailsLook(m_in);
  if (first || detailsLook != m_detailsLook) {
    auto* details = new RepairItemDetailsSection(m_in.item, m_dark, m_in.callbacks.onItemNotesChanged, panel);
    if (m_details) {
      m_column->replaceWidget(m_details, details);
      m_details->hide();
      m_details->deleteLater();
    } else {
      // Inserting at the table's index puts the details just above it: with header at 0 and
      // journey at 1 the table is at 2, so the details become 2 and the table moves to 3.
      m_column->insertWidget(m_column->indexOf(m_parts), details);
    }
    m_details = details;
    m_detailsLook = detailsLook;
  }

  m_parts->setParts(m_in.deviceParts, m_in.isIntake, m_in.callbacks.onUsedItemChanged);
  m_cost->setText(CurrencyUtils::getSymbol(m_in.currencyCode) + CurrencyUtils::formatNumber(m_in.item.cost));
}
