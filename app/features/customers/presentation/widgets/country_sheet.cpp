/*
 * Keeps the fixed table of countries with its lookup and flag helpers, and shows that table as a
 * searchable list that hands one country back. Every list item stores its country's position in
 * the table, so a row left by the filter leads back to its record whatever text it displays.
 * Typing narrows the proxy model and makes the first match current. Clicks, activation and Enter
 * all end in choose(), which closes the overlay with the country that pick() is awaiting.
 */
#include "features/customers/presentation/widgets/country_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Holds the item's index into CountryCatalogue::all(). The row text changes with the calling-code
// option, so it can't serve as the key.
constexpr int kCountryRole = Qt::UserRole + 1;

}  // namespace

namespace CountryCatalogue {

// The list is built on the first call and then lives as long as the program, so references to its
// entries stay valid. Nothing sorts it later: the sheet shows the entries in the order written
// here, so a new one has to go in at its alphabetical place.
const QList<Country>& all() {
  static const QList<Country> countries = [] {
    QList<Country> list{
        {"Afghanistan", "AF", "93"},
        {"Australia", "AU", "61"},
        {"Austria", "AT", "43"},
        {"Bahrain", "BH", "973"},
        {"Bangladesh", "BD", "880"},
        {"Belgium", "BE", "32"},
        {"Bhutan", "BT", "975"},
        {"Brazil", "BR", "55"},
        {"Canada", "CA", "1"},
        {"China", "CN", "86"},
        {"Denmark", "DK", "45"},
        {"Egypt", "EG", "20"},
        {"Finland", "FI", "358"},
        {"France", "FR", "33"},
        {"Germany", "DE", "49"},
        {"Hong Kong", "HK", "852"},
        {"India", "IN", "91"},
        {"Indonesia", "ID", "62"},
        {"Ireland", "IE", "353"},
        {"Israel", "IL", "972"},
        {"Italy", "IT", "39"},
        {"Japan", "JP", "81"},
        {"Jordan", "JO", "962"},
        {"Kenya", "KE", "254"},
        {"Kuwait", "KW", "965"},
        {"Malaysia", "MY", "60"},
        {"Maldives", "MV", "960"},
        {"Nepal", "NP", "977"},
        {"Netherlands", "NL", "31"},
        {"New Zealand", "NZ", "64"},
        {"Norway", "NO", "47"},
        {"Oman", "OM", "968"},
        {"Pakistan", "PK", "92"},
        {"Philippines", "PH", "63"},
        {"Qatar", "QA", "974"},
        {"Russia", "RU", "7"},
        {"Saudi Arabia", "SA", "966"},
        {"Singapore", "SG", "65"},
        {"South Africa", "ZA", "27"},
        {"South Korea", "KR", "82"},
        {"Spain", "ES", "34"},
        {"Sri Lanka", "LK", "94"},
        {"Sweden", "SE", "46"},
        {"Switzerland", "CH", "41"},
        {"Thailand", "TH", "66"},
        {"Turkey", "TR", "90"},
        {"United Arab Emirates", "AE", "971"},
        {"United Kingdom", "GB", "44"},
        {"United States", "US", "1"},
        {"Vietnam", "VN", "84"},
    };
    return list;
  }();
  return countries;
}

// Scans the list and ignores case, so "in" finds India. The ISO code is the key because calling
// codes repeat: Canada and the United States both have "1". An empty code matches no entry.
std::optional<Country> byIso(const QString& isoCode) {
  for (const Country& c : all()) {
    if (c.isoCode.compare(isoCode, Qt::CaseInsensitive) == 0) return c;
  }
  return std::nullopt;
}

QString flagOf(const QString& isoCode) {
  QString flag;
  for (const QChar letter : isoCode.toUpper()) {
    // The offset moves "A" (65) to the first regional indicator, 127462, so "IN" becomes 127470
    // and 127475. It only fits capital letters, hence the toUpper() above. These code points don't
    // fit in one QChar, so fromUcs4() adds two for each letter.
    const char32_t indicator = char32_t(letter.unicode()) + 127397;
    flag += QString::fromUcs4(&indicator, 1);
  }
  return flag;
}

}  // namespace CountryCatalogue

CountrySheet::CountrySheet(bool showCallingCodes, bool isDark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("countrySheet"));
  setMinimumSize(380, 460);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 16, 20, 16);
  col->setSpacing(12);
  col->addWidget(
      PanelParts::label(showCallingCodes ? QStringLiteral("Select Country Code") : QStringLiteral("Select Nationality"),
                        AppTextStyles::h3(isDark), this));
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
    // The proxy filters on this text, so a search can match the ISO code or the name, and also the
    // calling code when it is part of the row: "91" finds "IN   India   +91" only in that mode.
    QString text = c.isoCode + QStringLiteral("   ") + c.name;
    if (showCallingCodes) text += QStringLiteral("   +") + c.callingCode;
    auto* item = new QStandardItem(text);
    item->setData(i, kCountryRole);
    // A screen reader gets the bare name instead of the code, the padding and the digits.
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
  // The first match becomes current after each change, so Enter picks the top result without a
  // visit to the list. When nothing matches there is no row to select, and Enter then picks
  // nothing.
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_proxy->setFilterFixedString(text.trimmed());
    if (m_proxy->rowCount() > 0) m_list->setCurrentIndex(m_proxy->index(0, 0));
  });
  // The view sits on the proxy, so both signals deliver proxy rows, which is the numbering
  // choose() expects.
  connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
  // The filter sees key presses before the line edit does, which lets Down and Enter act on the
  // list while the cursor stays in the field.
  m_search->installEventFilter(this);
  setFocusProxy(m_search);
}

bool CountrySheet::eventFilter(QObject* watched, QEvent* event) {
  // Down from the search field walks into the list; Enter picks the current row.
  if (watched == m_search && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down) {
      m_list->setFocus();
      // Before anything is typed there may be no current row, so Down starts at the first one. An
      // existing selection is kept.
      if (!m_list->currentIndex().isValid() && m_proxy->rowCount() > 0) m_list->setCurrentIndex(m_proxy->index(0, 0));
      return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_proxy->rowCount() > 0) {
      // With no current row the first shown one is taken.
      choose(m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Walks the proxy rather than the source model, so hidden countries are left out, and returns
// plain names without codes.
QStringList CountrySheet::shownNames() const {
  QStringList out;
  for (int i = 0; i < m_proxy->rowCount(); ++i) {
    out << CountryCatalogue::all().at(m_proxy->index(i, 0).data(kCountryRole).toInt()).name;
  }
  return out;
}

// The row counts only what the filter leaves. With "india" typed, row 0 carries index 16, which is
// India in the full list. A row outside the shown range is ignored and the sheet stays open.
void CountrySheet::choose(int shownRow) {
  if (shownRow < 0 || shownRow >= m_proxy->rowCount()) return;
  const int i = m_proxy->index(shownRow, 0).data(kCountryRole).toInt();
  OverlayHost::pop(this, CountryCatalogue::all().at(i));
}

QCoro::Task<std::optional<Country>> CountrySheet::pick(QWidget* context, bool showCallingCodes, bool isDark) {
  OverlayOptions options;
  options.title = showCallingCodes ? QStringLiteral("Select Country Code") : QStringLiteral("Select Nationality");
  auto* sheet = new CountrySheet(showCallingCodes, isDark);
  // The dialog's result type is the Country that choose() pops; closing without a choice gives an
  // empty optional.
  QCoro::Task<std::optional<Country>> shown = OverlayHost::showDialog<Country>(context, sheet, options);
  co_return co_await std::move(shown);
}
