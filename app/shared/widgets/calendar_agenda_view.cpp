/*
 * Puts a card list inside a set of state pages and turns clicks, activations and scrolling into
 * signals. The model has to hold the new records before showState() is called, since that picks
 * the page from the model's record count. Signals carry row numbers of the model, and the progress
 * row after the records is kept out of them.
 */
#include "shared/widgets/calendar_agenda_view.h"

#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "shared/widgets/document_list_model.h"

#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

CalendarAgendaView::CalendarAgendaView(bool isDark, std::function<void()> onRetry,
                                       const CalendarViewParts::StateTexts& texts, DocumentListModel* model,
                                       QStyledItemDelegate* card, QWidget* parent)
    : QWidget(parent), m_model(model) {
  setObjectName(QStringLiteral("agendaListView"));
  // Reparenting hands both objects to this view, which deletes them with itself.
  model->setParent(this);
  card->setParent(this);
  m_states = CalendarViewParts::states(this, isDark, std::move(onRetry), texts);
  auto* page = new QWidget(m_states);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(16, 8, 16, 0);
  m_view = new QListView(page);
  m_view->setObjectName(QStringLiteral("agendaList"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(card);
  setUpCardList(m_view);
  // Lets cards differ in height. It stands after setUpCardList() so that this setting is the one
  // that holds.
  m_view->setUniformItemSizes(false);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  pageLayout->addWidget(m_view);
  m_states->setContentPage(page);

  connect(m_view, &QListView::clicked, this, &CalendarAgendaView::activate);
  connect(m_view, &QListView::activated, this, &CalendarAgendaView::activate);
  connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // With a maximum of 1000 this fires from 920 on, at each change of the value, so the receiver
    // must bear repeated requests during one scroll.
    if (value >= m_view->verticalScrollBar()->maximum() - kPagingReach) emit nearEnd();
  });
  // The progress row's ring turns while it shows.
  m_spin = new QTimer(this);
  m_spin->setInterval(50);
  connect(m_spin, &QTimer::timeout, this, [this] {
    // The progress row is the first one after the records: with 20 records there are 21 rows and
    // row 20 is repainted, without touching the cards.
    if (m_model->rowCount() > m_model->recordCount()) m_view->update(m_model->index(m_model->recordCount()));
  });
}

void CalendarAgendaView::setEmptyPage(const QString& heading, const QString& line, bool isDark) {
  m_states->setEmptyPage(CalendarViewParts::emptyPage(heading, line, isDark, m_states));
}

void CalendarAgendaView::showState(bool loading, bool failed, const std::optional<QString>& message, bool loadingMore) {
  if (loadingMore) {
    m_spin->start();
  } else {
    m_spin->stop();
  }
  // The order of the tests matters: loading comes first, and a failure counts only with no
  // records, so a failed refresh leaves the held cards in view.
  const bool empty = m_model->recordCount() == 0;
  if (loading) {
    m_states->showLoading();
  } else if (empty && failed) {
    m_states->showError(message.value_or(QStringLiteral("Something went wrong")));
  } else if (empty) {
    m_states->showEmpty();
  } else {
    m_states->showContent();
  }
}

void CalendarAgendaView::activate(const QModelIndex& index) {
  if (!index.isValid() || m_model->isProgressRow(index.row())) return;
  emit recordActivated(index.row());
}
