/*
 * Shows an appointment's history as one of four bodies: loading, error, empty or list. The
 * constructor builds them all and setHistory() picks one from the state of the AsyncValue,
 * remembering it in m_shown for shownBody(). Only the list body has changing children: a row for
 * each entry, made by the helpers below and tracked in m_rowWidgets.
 */
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_history_section.h"

#include "features/appointments/presentation/utils/appointment_looks.h"

#include "core/errors/error_text.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/document_history_timeline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The action is compared exactly, case included, so "created" would get the pencil of the last
// line. Only a status change takes its colour from the entry itself.
DocumentTimeline::Kind detailHistoryKindOf(const AppointmentHistoryModel& entry) {
  if (entry.action == QLatin1String("CREATED")) return {LineIcon::plus, AccentColors::kSky};
  if (entry.action == QLatin1String("STATUS_CHANGED")) {
    return {LineIcon::swapArrows, StatusLooks::colorOf(entry.status)};
  }
  if (entry.action == QLatin1String("DEACTIVATED")) return {LineIcon::trash, AccentColors::kRed};
  return {LineIcon::pencil, AccentColors::kAmber};
}

// Returns a row without a parent; the caller has to give it one and add it to a layout. `last`
// tells the rail that no entry follows and drops the space below the texts.
QWidget* detailHistoryRow(const AppointmentHistoryModel& entry, bool last, bool dark) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("historyEntry"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  line->addWidget(DocumentTimeline::rail(detailHistoryKindOf(entry), last, row, 32));
  auto* texts = new QVBoxLayout;
  // The gap between entries lies inside the row, because the list's own spacing is 0 and the rail
  // can then reach down to the next row. Three entries get bottom margins of 18, 18 and 0.
  texts->setContentsMargins(0, 4, 0, last ? 0 : 18);
  texts->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  QLabel* user = PanelParts::label(entry.userName, AppTextStyles::bodyMedium(dark).withWeight(700), row);
  user->setObjectName(QStringLiteral("historyUser"));
  const QString when = appointments::sriLankaText(entry.createdAt, QStringLiteral("d MMM, h:mm AP"));
  QLabel* time = PanelParts::label(when, AppTextStyles::bodySmall(dark, true), row);
  time->setObjectName(QStringLiteral("historyTime"));
  top->addWidget(user);
  top->addWidget(time);
  top->addStretch();
  texts->addLayout(top);
  // Without details no label is made at all, so the row has no "historyDetails" child.
  if (!entry.details.isEmpty()) {
    QLabel* details = PanelParts::label(entry.details, AppTextStyles::bodyMedium(dark), row, Qt::AlignLeft, true);
    details->setObjectName(QStringLiteral("historyDetails"));
    texts->addWidget(details);
  }
  // Takes up spare height, so the texts stay at the top beside the circle.
  texts->addStretch();
  line->addLayout(texts, 1);
  row->setAccessibleName(entry.userName + QStringLiteral(", ") + when + QStringLiteral(", ") + entry.details);
  return row;
}

}  // namespace

DetailHistorySection::DetailHistorySection(bool dark, QWidget* parent)
    : Card(dark, QStringLiteral("detailHistorySection"), parent), m_dark(dark) {
  setAccessibleName(QStringLiteral("Appointment History"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(14);
  col->addWidget(PanelParts::label(QStringLiteral("Appointment History"), AppTextStyles::h3(dark), this));
  // One of the four shows at a time.
  m_loading = new QWidget(this);
  auto* ring = new QHBoxLayout(m_loading);
  ring->setContentsMargins(0, 12, 0, 12);
  ring->addWidget(new ProgressRing(QStringLiteral("Loading history"), 28, Tokens::of(dark).brand, m_loading), 0,
                  Qt::AlignCenter);
  col->addWidget(m_loading);
  m_error = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withColor(TextColors::error(dark)), this,
                              Qt::AlignLeft, true);
  m_error->setObjectName(QStringLiteral("historyError"));
  col->addWidget(m_error);
  m_empty = PanelParts::label(QStringLiteral("No history log entries available."),
                              AppTextStyles::bodyMedium(dark, true), this);
  m_empty->setObjectName(QStringLiteral("historyEmpty"));
  col->addWidget(m_empty);
  m_list = new QWidget(this);
  m_rows = new QVBoxLayout(m_list);
  m_rows->setContentsMargins(0, 0, 0, 0);
  m_rows->setSpacing(0);
  col->addWidget(m_list);
  // Has to come last: setHistory() shows or hides each of the four bodies, so they must exist by
  // now. It also gives m_shown its first value.
  setHistory(AsyncValue<QList<AppointmentHistoryModel>>::loading());
}

void DetailHistorySection::setHistory(const AsyncValue<QList<AppointmentHistoryModel>>& history) {
  // The ring is the default, kept when there is neither an error nor a value.
  QWidget* page = m_loading;
  // The error is tested first, so it wins even if a value is held along with it.
  if (history.hasError()) {
    m_error->setText(QStringLiteral("Failed to load history: ") +
                     ErrorText::withoutApiPrefix(history.error()).trimmed());
    page = m_error;
  } else if (history.hasValue() && history.value().isEmpty()) {
    page = m_empty;
  } else if (history.hasValue()) {
    // Rows are replaced only when a list with entries arrives. In the other three states the
    // earlier rows stay in the hidden list, and rows() still returns them. Deleting a widget also
    // takes it out of its layout, but m_rowWidgets would keep the dead pointers, hence the
    // clear().
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    const QList<AppointmentHistoryModel>& entries = history.value();
    for (qsizetype i = 0; i < entries.size(); ++i) {
      QWidget* row = detailHistoryRow(entries.at(i), i + 1 == entries.size(), m_dark);
      row->setParent(m_list);
      m_rows->addWidget(row);
      m_rowWidgets.append(row);
    }
    page = m_list;
  }
  // The casts give the braced list a single element type, QWidget*, without which the loop does
  // not compile.
  for (QWidget* w : {m_loading, static_cast<QWidget*>(m_error), static_cast<QWidget*>(m_empty), m_list}) {
    PanelParts::showWhen(w, w == page);
  }
  m_shown = page;
}

QString DetailHistorySection::shownBody() const {
  // Compares with the recorded body instead of asking for visibility, so the answer holds while
  // the section is off screen.
  const QWidget* page = m_shown;
  if (page == m_error) return QStringLiteral("error");
  if (page == m_empty) return QStringLiteral("empty");
  if (page == m_list) return QStringLiteral("list");
  return QStringLiteral("loading");
}
