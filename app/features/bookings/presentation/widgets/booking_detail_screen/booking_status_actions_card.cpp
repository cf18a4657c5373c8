/*
 * Lays out one chip per entry of statuses() and reports a click on a status other than the current
 * one. A click does not change m_status; that happens only in setStatus(), so the owner decides
 * whether the new status takes hold and then passes it back.
 */
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_status_actions_card.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/panel_parts.h"

#include <QVBoxLayout>

BookingStatusActionsCard::BookingStatusActionsCard(bool isDark, std::function<void(const QString&)> onStatus,
                                                   QWidget* parent)
    : Card(isDark, QStringLiteral("bookingStatusCard"), parent), m_onStatus(std::move(onStatus)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  setAccessibleName(QStringLiteral("Update Status"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Update Status"), AppTextStyles::h3(isDark), this));
  auto* chips = new QWidget(this);
  auto* flow = new FlowLayout(chips, 8, 8);
  for (const QString& status : statuses()) {
    auto* chip = new AppFilterChip(
        bookings::statusLabel(status), false, isDark,
        [this, status] {
          // Clicking the chip of the status already held reports nothing. Until setStatus() is
          // first called m_status is empty, so every chip would report.
          if (status != m_status && m_onStatus) m_onStatus(status);
        },
        chips);
    chip->setAccent(StatusLooks::colorOfText<BookingStatusValue>(status));
    flow->addWidget(chip);
    m_chips.append(chip);
  }
  col->addWidget(chips);
}

void BookingStatusActionsCard::setStatus(const QString& status, bool enabled) {
  m_status = status;
  // Chips were appended in the order of statuses(), so one index serves both lists. A status
  // outside the list matches no entry and leaves all chips unselected.
  for (qsizetype i = 0; i < m_chips.size(); ++i) {
    m_chips.at(i)->setSelected(statuses().at(i) == status);
    m_chips.at(i)->setEnabled(enabled);
  }
}

const QStringList& BookingStatusActionsCard::statuses() {
  static const QStringList list{QStringLiteral("scheduled"), QStringLiteral("confirmed"), QStringLiteral("completed"),
                                QStringLiteral("cancelled"), QStringLiteral("no_show")};
  return list;
}
