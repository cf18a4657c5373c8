#include "features/appointments/presentation/widgets/agenda_list_view.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/widgets/appointment_card.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"
#include "features/appointments/presentation/widgets/appointment_view_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

AgendaListView::AgendaListView(bool isDark, std::function<void()> onRetry, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("agendaListView"));
  m_states = AppointmentViewParts::states(this, isDark, std::move(onRetry), QStringLiteral("agendaRetry"));
  m_states->setEmptyPage(AppointmentViewParts::emptyPage(
      QStringLiteral("No Appointments Yet"), QStringLiteral("Tap \"Book\" to schedule your first appointment"), isDark,
      m_states));
  m_model = new AppointmentListModel(this);
  m_card = new AppointmentCard(isDark, this);
  auto* page = new QWidget(m_states);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(16, 8, 16, 0);
  m_view = new QListView(page);
  m_view->setObjectName(QStringLiteral("agendaList"));
  m_view->setAccessibleName(QStringLiteral("Appointments"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(m_card);
  setUpCardList(m_view);
  m_view->setUniformItemSizes(false);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  pageLayout->addWidget(m_view);
  m_states->setContentPage(page);

  connect(m_view, &QListView::clicked, this, &AgendaListView::open);
  connect(m_view, &QListView::activated, this, &AgendaListView::open);
  connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value >= m_view->verticalScrollBar()->maximum() - kPagingReach) emit nearEnd();
  });
  // The progress row's ring turns while it shows.
  m_spin = new QTimer(this);
  m_spin->setInterval(50);
  connect(m_spin, &QTimer::timeout, this, [this] {
    if (m_model->rowCount() > m_model->recordCount()) m_view->update(m_model->index(m_model->recordCount()));
  });
}

void AgendaListView::setState(const AppointmentState& state) {
  m_model->setAppointments(state.appointments, state.isLoadingMore);
  if (state.isLoadingMore) {
    m_spin->start();
  } else {
    m_spin->stop();
  }
  const bool empty = state.appointments.isEmpty();
  if (state.status == AppointmentStatus::loading) {
    m_states->showLoading();
  } else if (empty && state.status == AppointmentStatus::error) {
    m_states->showError(state.errorMessage.value_or(QStringLiteral("Something went wrong")));
  } else if (empty) {
    m_states->showEmpty();
  } else {
    m_states->showContent();
  }
}

void AgendaListView::open(const QModelIndex& index) {
  if (!index.isValid() || m_model->isProgressRow(index.row())) return;
  emit opened(m_model->recordAt(index.row()));
}
