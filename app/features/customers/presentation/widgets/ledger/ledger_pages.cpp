/*
 * Shows a customer's entries of one calendar kind under a heading with a "Book" button, swapping
 * between a list and an empty view. The kind's spec supplies the texts and the routes, so the
 * class holds nothing specific to one kind. setEntries fills the model, picks the view and stores
 * the customer id that "Book" sends along; until it is called that id is empty. Booking and
 * opening an entry both push a route in a detached coroutine.
 */
#include "features/customers/presentation/widgets/ledger/ledger_pages.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/ledger_list.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVariantMap>

namespace {

const QColor& kLedgerCalendarAccent = Tokens::light().brand;

}  // namespace

LedgerCalendarPage::LedgerCalendarPage(std::shared_ptr<CustomerLedgerKind> kind, AppRouter& router, bool isDark,
                                       QWidget* parent)
    : QWidget(parent), m_kind(std::move(kind)), m_router(router) {
  const LedgerKindSpec& spec = m_kind->spec();
  setObjectName(spec.key + QStringLiteral("TabPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(12, 12, 12, 0);
  col->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->addWidget(PanelParts::label(spec.heading, AppTextStyles::h3(isDark), this), 1);
  m_book =
      PanelParts::textButton(QStringLiteral("Book"), isDark ? ThemeColors::kBrandOnDark : kLedgerCalendarAccent, this);
  m_book->setIcon(LineIcons::icon(LineIcon::calendar, isDark ? ThemeColors::kBrandOnDark : kLedgerCalendarAccent, 18));
  m_book->setAccessibleName(QStringLiteral("Book"));
  connect(m_book, &QPushButton::clicked, this, [this] {
    QVariantMap extra{{QStringLiteral("customerId"), m_customerId}};
    // The coroutine lambda captures nothing and takes its values as parameters, which are copied
    // into the coroutine's frame; captures would die with the temporary lambda while the push is
    // still suspended. The router stays a reference, so it must outlive the push.
    runDetached(
        [](AppRouter& router, QString route, QVariantMap extra) -> QCoro::Task<> {
          co_await router.push(route, std::any(extra));
        }(m_router, m_kind->spec().createRoute, extra),
        "LedgerCalendarPage.book");
  });
  header->addWidget(m_book);
  col->addLayout(header);

  m_body = new QStackedWidget(this);
  m_model = new LedgerEntryModel(this);
  m_list = LedgerCards::list(m_model, new LedgerCardDelegate(LedgerPageKind::calendar, isDark, this),
                             spec.tabName + QStringLiteral(" list"), m_body);
  m_body->addWidget(m_list);
  QLabel* text =
      PanelParts::label(spec.emptyText, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  m_empty = LedgerCards::emptyView(spec.emptyIcon, 40, text, isDark, m_body);
  m_body->addWidget(m_empty);
  col->addWidget(m_body, 1);
  connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    const LedgerEntry entry = m_model->entryAt(index.row());
    // The id is appended with no separator, so detailRoute has to end in one: "/x/" and id "7"
    // give "/x/7". The record travels along as the route's extra.
    runDetached(
        [](AppRouter& router, QString route, std::any record) -> QCoro::Task<> {
          co_await router.push(route, std::move(record));
        }(m_router, m_kind->spec().detailRoute + entry.id, entry.record),
        "LedgerCalendarPage.open");
  });
  // Forwards a click into activated, so mouse and keyboard share the handler above.
  connect(m_list, &QAbstractItemView::clicked, m_list, &QAbstractItemView::activated);
  m_body->setCurrentWidget(m_empty);
}

// The id and the entries are replaced together, so "Book" refers to the customer whose entries are
// listed.
void LedgerCalendarPage::setEntries(const QString& customerId, QList<LedgerEntry> entries) {
  m_customerId = customerId;
  m_model->setEntries(entries, int(entries.size()));
  m_body->setCurrentWidget(entries.isEmpty() ? m_empty : static_cast<QWidget*>(m_list));
}

QStringList LedgerCalendarPage::shownIds() const {
  QStringList out;
  for (int i = 0; i < m_model->entryCount(); ++i) out << m_model->entryAt(i).id;
  return out;
}

bool LedgerCalendarPage::showsEmpty() const { return m_body->currentWidget() == m_empty; }
