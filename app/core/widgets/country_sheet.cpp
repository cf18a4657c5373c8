/*
 * Builds a searchable list from the country catalogue and hands the chosen entry back through the
 * overlay host. Each source row carries its catalogue index, so a row number in the filtered list
 * can be turned back into a Country whatever the search hides. Typing changes the proxy's filter;
 * a click, an activation or Return ends in choose, which pops the overlay with the country that
 * pick awaits.
 */
#include "core/widgets/country_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"

#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Item data under this role is an index into CountryCatalogue::all(), not the number of the row
// shown.
constexpr int kCountryRole = Qt::UserRole + 1;

}  // namespace

CountrySheet::CountrySheet(bool showCallingCodes, bool isDark, QWidget* parent, const QString& title)
    : QWidget(parent) {
  setObjectName(QStringLiteral("countrySheet"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#countrySheet { background: %1; border-radius: 16px; }").arg(PanelParts::surface(isDark).name()));
  setMinimumSize(380, 460);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 16, 20, 16);
  col->setSpacing(12);
  const QString heading = !title.isEmpty()   ? title
                          : showCallingCodes ? QStringLiteral("Select Country Code")
                                             : QStringLiteral("Select Nationality");
  col->addWidget(PanelParts::label(heading, AppTextStyles::h3(isDark), this));
  m_search = new QLineEdit(this);
  m_search->setPlaceholderText(QStringLiteral("Search Country"));
  m_search->setAccessibleName(QStringLiteral("Search Country"));
  m_search->setClearButtonEnabled(true);
  m_search->setStyleSheet(PanelParts::inputStyle(isDark));
  m_search->setMinimumHeight(44);
  col->addWidget(m_search);
  m_model = new QStandardItemModel(this);
  for (int i = 0; i < CountryCatalogue::all().size(); ++i) {
    const Country& c = CountryCatalogue::all().at(i);
    // The proxy filters on this display text, so a search also matches the ISO code and, when
    // shown, the calling code.
    QString text = c.isoCode + QStringLiteral("   ") + c.name;
    if (showCallingCodes) text += QStringLiteral("   +") + c.callingCode;
    auto* item = new QStandardItem(text);
    item->setData(i, kCountryRole);
    // Assistive tools get the plain name instead of the row's text with its codes and spacing.
    item->setData(c.name, Qt::AccessibleTextRole);
    item->setEditable(false);
    m_model->appendRow(item);
  }
  m_proxy = new QSortFilterProxyModel(this);
  m_proxy->setSourceModel(m_model);
  m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  m_list = new QListView(this);
  m_list->setModel(m_proxy);
  m_list->setAccessibleName(QStringLiteral("Countries"));
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; color: %1; font-size: 14px; }"
                                       "QListView::item { padding: 10px 6px; }")
                            .arg(PanelParts::strongText(isDark).name()));
  col->addWidget(m_list, 1);
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
    // A fixed string keeps the + of a calling code literal, where a regular expression would read
    // it as an operator.
    m_proxy->setFilterFixedString(text.trimmed());
    // The filter may have removed the current row, so the first match becomes current; with no
    // match there is no row to select.
    if (m_proxy->rowCount() > 0) m_list->setCurrentIndex(m_proxy->index(0, 0));
  });
  connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
  // Down and Up walk the list from the search field; Return picks the row they
  // are on, or the first country the search leaves.
  PickerKeys::forList(m_search, m_list);
  connect(m_search, &QLineEdit::returnPressed, this, [this] { choose(0); });
  setFocusProxy(m_search);
}

QStringList CountrySheet::shownNames() const {
  QStringList out;
  for (int i = 0; i < m_proxy->rowCount(); ++i) {
    out << CountryCatalogue::all().at(m_proxy->index(i, 0).data(kCountryRole).toInt()).name;
  }
  return out;
}

void CountrySheet::choose(int shownRow) {
  // Return asks for row 0 even when the search leaves nothing; that request stops here and the
  // sheet stays open.
  if (shownRow < 0 || shownRow >= m_proxy->rowCount()) return;
  const int i = m_proxy->index(shownRow, 0).data(kCountryRole).toInt();
  OverlayHost::pop(this, CountryCatalogue::all().at(i));
}

// The title is taken by value, so the coroutine holds its own copy and does not depend on the
// caller's string.
QCoro::Task<std::optional<Country>> CountrySheet::pick(QWidget* context, bool showCallingCodes, bool isDark,
                                                       QString title) {
  OverlayOptions options;
  options.title = !title.isEmpty()   ? title
                  : showCallingCodes ? QStringLiteral("Select Country Code")
                                     : QStringLiteral("Select Nationality");
  auto* sheet = new CountrySheet(showCallingCodes, isDark, nullptr, title);
  QCoro::Task<std::optional<Country>> shown = OverlayHost::showDialog<Country>(context, sheet, options);
  co_return co_await std::move(shown);
}
