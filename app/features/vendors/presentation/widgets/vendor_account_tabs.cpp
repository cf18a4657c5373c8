/*
 * Shows a supplier's statement as one of four pages: loading, error, empty or the entries. The
 * pages are built once in the constructor, and render then picks one from the watched ledger state
 * whenever that changes. Retry and paging only start work on the ledger notifier; their outcome
 * comes back through the same state. The prepared rows are kept between renders, so a further page
 * costs only its own rows.
 */
#include "features/vendors/presentation/widgets/vendor_account_tabs.h"

#include "features/vendors/presentation/providers/vendor_account_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/ledger_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

VendorLedgerTabView::VendorLedgerTabView(ProviderContainer& container, QString vendorId, QString symbol, bool isDark,
                                         QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_vendorId(std::move(vendorId)),
      m_symbol(std::move(symbol)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("vendorLedgerTab"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);

  // The four pages share one column. A hidden widget takes no room in a Qt layout, so the visible
  // page has the space to itself.
  m_loading = new QWidget(this);
  auto* loadingCol = new QVBoxLayout(m_loading);
  loadingCol->setContentsMargins(40, 40, 40, 40);
  loadingCol->addWidget(new ProgressRing(QStringLiteral("Loading statement"), 32, t.brand, m_loading), 0,
                        Qt::AlignCenter);
  col->addWidget(m_loading);

  m_error = new QWidget(this);
  auto* errorCol = new QVBoxLayout(m_error);
  errorCol->setContentsMargins(Spacing::lg, Spacing::xl, Spacing::lg, Spacing::xl);
  errorCol->addWidget(new IconView(LineIcon::warning, t.danger, 36, m_error), 0, Qt::AlignHCenter);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), m_error, Qt::AlignCenter, true);
  errorCol->addWidget(m_errorText);
  m_retry = PanelParts::textButton(QStringLiteral("Retry"), t.brand, m_error);
  // Started without waiting for it; the button itself changes nothing, and the page switches when
  // the ledger's state does.
  connect(m_retry, &QPushButton::clicked, this,
          [this] { runDetached(ledger().refresh(), "VendorLedgerTabView.retry"); });
  errorCol->addWidget(m_retry, 0, Qt::AlignHCenter);
  col->addWidget(m_error);

  m_empty = new QWidget(this);
  auto* emptyCol = new QVBoxLayout(m_empty);
  emptyCol->setContentsMargins(Spacing::lg, Spacing::xl, Spacing::lg, Spacing::xl);
  emptyCol->addWidget(new IconView(LineIcon::document, t.mutedText, 40, m_empty), 0, Qt::AlignHCenter);
  emptyCol->addWidget(PanelParts::label(QStringLiteral("No ledger transactions recorded yet."),
                                        AppTextStyles::bodyMedium(isDark), m_empty, Qt::AlignCenter, true));
  emptyCol->addWidget(
      PanelParts::label(QStringLiteral("GRN bills and payments will appear here in chronological order."),
                        AppTextStyles::bodySmall(isDark, true), m_empty, Qt::AlignCenter, true));
  col->addWidget(m_empty);

  m_entries = new QWidget(this);
  auto* entriesCol = new QVBoxLayout(m_entries);
  entriesCol->setContentsMargins(0, 0, 0, 0);
  entriesCol->setSpacing(Spacing::md);
  m_strip = new QWidget(m_entries);
  auto* stripRow = new QHBoxLayout(m_strip);
  stripRow->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
  stripRow->addWidget(new IconView(LineIcon::questionCircle, t.brand, 18, m_strip));
  stripRow->addWidget(
      PanelParts::label(
          QStringLiteral("Double-entry audit trail tracking all GRN bills (Debit) and payments (Credit)."),
          AppTextStyles::bodySmall(isDark), m_strip, Qt::AlignLeft, true),
      1);
  entriesCol->addWidget(m_strip);
  m_model = new LedgerEntryModel(this);
  m_list = new FitListView(118, QStringLiteral("Statement entries"), m_entries);
  m_delegate = new LedgerCardDelegate(LedgerPageKind::document, isDark, m_list);
  // A Qt view doesn't take ownership of its delegate or model, so both were given parents: the
  // list owns the delegate and this tab owns the model.
  m_list->setItemDelegate(m_delegate);
  m_list->setModel(m_model);
  entriesCol->addWidget(m_list);
  col->addWidget(m_entries);

  // Subscribed only after the widgets and the model exist, because render touches all four pages
  // and the list.
  m_watch = container.listen(vendorLedgerProvider(m_vendorId), [this] { render(); });
  // Draws the state already held, so a page is chosen before the constructor returns instead of at
  // the next change.
  render();
}

VendorLedgerTabView::~VendorLedgerTabView() = default;

// Looks the notifier up by supplier id at each use, so no reference to it is held between calls.
VendorLedgerNotifier& VendorLedgerTabView::ledger() const { return m_container.read(vendorLedgerProvider(m_vendorId)); }

// Asks for the next page of entries. It may be called repeatedly while the user scrolls: before
// the list has loaded, after the last page or while a page is on its way, the call does nothing.
void VendorLedgerTabView::nearEnd() {
  const VendorLedgerState& s = ledger().state();
  if (s.status != VendorLedgerStatus::loaded || !s.hasMore || s.isLoadingMore) return;
  runDetached(ledger().fetchNextPage(), "VendorLedgerTabView.next");
}

// Answers from the page render last chose, not from widget visibility, since Qt reports a child as
// not visible while its parent is hidden.
QString VendorLedgerTabView::shownBody() const {
  const QWidget* shown = m_shown;
  if (shown == m_loading) return QStringLiteral("loading");
  if (shown == m_error) return QStringLiteral("error");
  if (shown == m_empty) return QStringLiteral("empty");
  return QStringLiteral("entries");
}

QList<LedgerEntry> VendorLedgerTabView::shownRows() const { return m_model->entries(); }

QString VendorLedgerTabView::errorText() const { return m_errorText->text(); }

// Chooses the page for the current state, and for the entries page brings the rows up to date
// before showing it. Loading and error are tested first, so entries still held in the state don't
// show during either.
void VendorLedgerTabView::render() {
  const VendorLedgerState& s = ledger().state();
  QWidget* page = m_entries;
  if (s.status == VendorLedgerStatus::loading) {
    page = m_loading;
  } else if (s.status == VendorLedgerStatus::error) {
    m_errorText->setText(QStringLiteral("Failed to load statement: ") +
                         ErrorText::withoutTypePrefixes(s.errorMessage.value_or(QString())));
    page = m_error;
  } else if (s.entries.isEmpty()) {
    page = m_empty;
  }
  if (page != m_entries) {
    // Leaving the entries page drops the kept rows, so the next time entries show they are all
    // made anew, even if their ids are the same.
    m_rows.clear();
  } else {
    // A next page only adds rows: those already made stay as they are.
    bool extends = m_rows.size() <= s.entries.size();
    // The kept rows can stay only if they match the start of the new list id by id. With 20 rows
    // kept and 40 entries whose first 20 ids agree, rows 20 to 39 are added; one differing id, or
    // a shorter list, starts from nothing.
    for (qsizetype i = 0; extends && i < m_rows.size(); ++i) extends = m_rows.at(i).id == s.entries.at(i).id;
    if (!extends) m_rows.clear();
    // Equal sizes here mean that every id matched, so a change that touches only something like
    // the paging flag leaves the model and the row height alone.
    if (m_rows.size() != s.entries.size()) {
      const VendorAccountRows::Palette colors = VendorAccountRows::palette(m_dark);
      m_rows.reserve(s.entries.size());
      for (qsizetype i = m_rows.size(); i < s.entries.size(); ++i) {
        m_rows << VendorAccountRows::ledgerRow(s.entries.at(i), m_symbol, colors);
      }
      // Fitted over the whole list, not just the added rows, and before the model receives them,
      // so the view gets the rows with their height already settled.
      LedgerCards::fitRowHeight(m_list, m_delegate, m_rows, m_rows.size());
      m_model->setEntries(m_rows, int(m_rows.size()));
    }
  }
  // Recorded for shownBody, and set before the visibility changes below.
  m_shown = page;
  for (QWidget* w : {m_loading, m_error, m_empty, m_entries}) w->setVisible(w == page);
}
