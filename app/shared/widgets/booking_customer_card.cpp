/*
 * Builds a card with two pages, the search with its list and the chosen customer, and switches
 * between them by hiding one and showing the other. The rows are a fixed pool made once in the
 * constructor; showSearch() refills and hides them as the list changes. Taps go out through the
 * callbacks in m_options and change nothing in the card: the owner answers by calling showSearch()
 * or showSelected(). No separate member records which page is up; the hidden flag of
 * m_selectedPage tells it.
 */
#include "shared/widgets/booking_customer_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Four rows already come to 4 * 52 = 208 px, past the 200 px the scroll area may take, so from the
// fourth row on the list scrolls.
constexpr int kCustomerCardRowHeight = 52;

// A rounded box drawn in a fill, a border or both.
class CustomerCardBox : public QWidget {
 public:
  // An invalid colour, QColor(), leaves that part out: the list box passes no fill, the chosen
  // customer's box no border.
  CustomerCardBox(const QColor& fill, const QColor& border, QWidget* parent)
      : QWidget(parent), m_fill(fill), m_border(border) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    // The half-pixel inset puts the 1 px border on whole pixels and inside the widget: a box 100
    // px wide is outlined from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }

 private:
  QColor m_fill;
  QColor m_border;
};

// One customer of the list: the initial, the name in bold over the phone.
class CustomerCardRow : public QAbstractButton {
 public:
  // WA_Hover makes Qt repaint the row when the pointer enters or leaves; the underMouse() test in
  // paintEvent() depends on that.
  CustomerCardRow(bool dark, QWidget* parent) : QAbstractButton(parent), m_dark(dark) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kCustomerCardRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("customerCardRow"));
  }
  // The button text is not drawn by the base class, because paintEvent() replaces its painting and
  // draws from m_person. The accessible name joins name and phone so that both are read out.
  void setPerson(const CustomerCardPerson& person) {
    m_person = person;
    setText(person.name);
    setAccessibleName(person.phone.isEmpty() ? person.name : person.name + QStringLiteral(", ") + person.phone);
    update();
  }
  [[nodiscard]] QSize sizeHint() const override { return {280, kCustomerCardRowHeight}; }

 protected:
  // QAbstractButton reacts to Space by itself but not to Return or Enter, so these are turned into
  // a click here. Other keys must go on to the base class, or Space and the arrow keys would stop
  // working.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover, press and focus share the fill, and focus adds the outline. The inset of 2 leaves
    // room for the 2 px pen, which reaches 1 px outside its path.
    if (underMouse() || isDown() || hasFocus()) {
      p.setPen(hasFocus() ? QPen(Tokens::of(m_dark).brand, 2) : Qt::NoPen);
      p.setBrush(PanelParts::fieldFill(m_dark));
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
    const QColor brand = Tokens::of(m_dark).brand;
    // Centred in the row's height: (52 - 32) / 2 puts the circle's top at 10.
    const QRectF circle(12, (height() - 32) / 2.0, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(brand, m_dark ? 0.25 : 0.12));
    p.drawEllipse(circle);
    const TextStyle bold = AppTextStyles::bodyMedium(m_dark).withWeight(700);
    QFont initial = bold.font();
    p.setFont(initial);
    p.setPen(brand);
    p.drawText(circle, Qt::AlignCenter, InitialAvatar::initialOf(m_person.name));
    // The texts start at 12 + 32 + 12 = 56. In a row 280 px wide that leaves 280 - 56 - 12 = 212
    // px for them; the lower bound of 0 keeps a very narrow row from giving a negative width.
    const int left = int(circle.right()) + 12;
    const int room = std::max(0, width() - left - 12);
    const QFontMetrics nameMetrics(bold.font());
    const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
    const QFontMetrics phoneMetrics(muted.font());
    const bool two = !m_person.phone.isEmpty();
    // Name and phone are centred as one block. With heights of 17 and 15 the block is 17 + 2 + 15
    // = 34 and starts at (52 - 34) / 2 = 9; without a phone the name alone starts at (52 - 17) / 2
    // = 17.
    const int block = nameMetrics.height() + (two ? 2 + phoneMetrics.height() : 0);
    const int top = (height() - block) / 2;
    p.setPen(bold.color);
    p.drawText(QRect(left, top, room, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(m_person.name, Qt::ElideRight, room));
    if (two) {
      p.setFont(muted.font());
      p.setPen(muted.color);
      p.drawText(QRect(left, top + nameMetrics.height() + 2, room, phoneMetrics.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, phoneMetrics.elidedText(m_person.phone, Qt::ElideRight, room));
    }
  }

 private:
  bool m_dark;
  CustomerCardPerson m_person;
};

}  // namespace

InitialAvatar::InitialAvatar(const QString& name, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_initial(initialOf(name)), m_color(color) {
  setFixedSize(size, size);
}

void InitialAvatar::setName(const QString& name) {
  m_initial = initialOf(name);
  update();
}

// Surrounding spaces are trimmed first, so a name of blanks counts as none. It is static so that
// the list rows can paint the same initial without an avatar widget.
QString InitialAvatar::initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

void InitialAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(m_color, 0.16));
  p.drawEllipse(QRectF(rect()));
  QFont f = font();
  f.setBold(true);
  // The letter is two fifths of the circle's height but at least 10 px: the 40 px avatar gives 16,
  // while a 20 px one would give 8 and is raised to 10.
  f.setPixelSize(std::max(10, height() * 2 / 5));
  p.setFont(f);
  p.setPen(m_color);
  p.drawText(rect(), Qt::AlignCenter, m_initial);
}

// The Card base is initialised before m_options, so it reads isDark while `options` is still
// whole. After the move the body must read from m_options.
BookingCustomerCard::BookingCustomerCard(Options options, QWidget* parent)
    : Card(options.isDark, QStringLiteral("bookingCustomerCard"), parent), m_options(std::move(options)) {
  const bool dark = m_options.isDark;
  setAccessibleName(m_options.caption);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);

  auto* head = new QHBoxLayout;
  m_caption = PanelParts::label(m_options.caption, AppTextStyles::h3(dark), this);
  head->addWidget(m_caption, 1);
  const QColor brand = Tokens::of(dark).brand;
  m_new = PanelParts::textButton(QStringLiteral("New"), brand, this);
  m_new->setIcon(LineIcons::icon(LineIcon::personPlus, brand, 18));
  m_new->setAccessibleName(QStringLiteral("New customer"));
  m_new->setObjectName(QStringLiteral("newCustomer"));
  head->addWidget(m_new);
  col->addLayout(head);
  // The callbacks are tested when the tap comes, so the owner may leave out those it does not
  // need.
  connect(m_new, &QPushButton::clicked, this, [this] {
    if (m_options.onNew) m_options.onNew();
  });

  // No customer chosen: the search and the list.
  m_searchPage = new QWidget(this);
  auto* searchCol = new QVBoxLayout(m_searchPage);
  searchCol->setContentsMargins(0, 0, 0, 0);
  searchCol->setSpacing(10);
  AppSearchBarOptions search;
  search.initialQuery = m_options.initialSearch;
  search.hintText = QStringLiteral("Search customer name or phone...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = m_options.minSearchLength;
  search.isDark = dark;
  // A zero-size widget goes in as the bar's trailing item, so it takes up no visible room.
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) {
    if (m_options.onSearch) m_options.onSearch(text);
  };
  m_search = new AppSearchBar(std::move(search), m_searchPage);
  searchCol->addWidget(m_search);

  auto* scroll = new QScrollArea(m_searchPage);
  scroll->setObjectName(QStringLiteral("customerCardList"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes from the search straight to the rows, not to their unnamed frame.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setMaximumHeight(200);
  scroll->viewport()->setAutoFillBackground(false);
  // Made without a parent because scroll->setWidget() below takes ownership of it.
  m_listBox = new CustomerCardBox(QColor(), PanelParts::neutralBorder(dark), nullptr);
  m_listRows = new QVBoxLayout(m_listBox);
  m_listRows->setContentsMargins(4, 4, 4, 4);
  m_listRows->setSpacing(0);
  // Row i reports i when tapped, which is also the index in the list last given to showSearch(),
  // since the rows are filled from its start. The divider above row i is stored at i - 1, so five
  // rows have four dividers.
  for (int i = 0; i < kShownRows; ++i) {
    if (i > 0) {
      QWidget* line = PanelParts::divider(dark, m_listBox);
      m_dividers.append(line);
      m_listRows->addWidget(line);
    }
    auto* row = new CustomerCardRow(dark, m_listBox);
    connect(row, &QAbstractButton::clicked, this, [this, i] {
      if (m_options.onPick) m_options.onPick(i);
    });
    m_rows.append(row);
    m_listRows->addWidget(row);
  }
  scroll->setWidget(m_listBox);
  // Has to follow setWidget(), which switches the widget's background filling on.
  m_listBox->setAutoFillBackground(false);
  searchCol->addWidget(scroll);
  m_listScroll = scroll;
  m_none = PanelParts::label(QStringLiteral("No customers found."), AppTextStyles::bodyMedium(dark, true), m_searchPage,
                             Qt::AlignCenter);
  m_none->setObjectName(QStringLiteral("noCustomersFound"));
  searchCol->addWidget(m_none);
  col->addWidget(m_searchPage);

  // A customer chosen.
  m_selectedPage = new CustomerCardBox(Tokens::withAlpha(brand, dark ? 0.18 : 0.07), QColor(), this);
  m_selectedPage->setObjectName(QStringLiteral("selectedCustomer"));
  auto* chosen = new QHBoxLayout(m_selectedPage);
  chosen->setContentsMargins(14, 12, 10, 12);
  chosen->setSpacing(12);
  m_selectedAvatar = new InitialAvatar(QString(), brand, 40, m_selectedPage);
  chosen->addWidget(m_selectedAvatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  m_selectedName = PanelParts::label(QString(), AppTextStyles::bodyLarge(dark).withWeight(700), m_selectedPage);
  m_selectedName->setObjectName(QStringLiteral("selectedCustomerName"));
  m_selectedPhone = PanelParts::label(QString(), AppTextStyles::bodySmall(dark, true), m_selectedPage);
  m_selectedPhone->setObjectName(QStringLiteral("selectedCustomerPhone"));
  texts->addWidget(m_selectedName);
  texts->addWidget(m_selectedPhone);
  chosen->addLayout(texts, 1);
  m_clear = PanelParts::textButton(QStringLiteral("Clear"), Tokens::of(dark).danger, m_selectedPage);
  m_clear->setAccessibleName(QStringLiteral("Clear customer"));
  m_clear->setObjectName(QStringLiteral("clearCustomer"));
  chosen->addWidget(m_clear);
  connect(m_clear, &QPushButton::clicked, this, [this] {
    if (m_options.onClear) m_options.onClear();
  });
  col->addWidget(m_selectedPage);

  showSearch({}, m_options.initialSearch);
}

// Fills the page before showing it and can be called again for each new result. The notice follows
// the `searchText` passed in, not what the field holds.
void BookingCustomerCard::showSearch(const QList<CustomerCardPerson>& list, const QString& searchText) {
  // Read before the pages are switched below, since it tells whether this call leaves the chosen
  // customer or just refreshes the list.
  const bool moving = !m_selectedPage->isHidden();
  // A field that has the focus keeps its text, so a result that comes back with an older search
  // does not overwrite what the user is typing.
  if (m_search->text() != searchText && !m_search->lineEdit()->hasFocus()) m_search->setText(searchText);
  // A list of 8 fills five rows. A list of 3 fills three and hides the other two, which keep their
  // previous person until they are filled again.
  const int shown = int(std::min<qsizetype>(list.size(), kShownRows));
  for (int i = 0; i < kShownRows; ++i) {
    auto* row = static_cast<CustomerCardRow*>(m_rows.at(i));
    if (i < shown) row->setPerson(list.at(i));
    PanelParts::showWhen(row, i < shown);
    // The divider goes with the row below it, so no line is left under the last shown row.
    if (i > 0) PanelParts::showWhen(m_dividers.at(i - 1), i < shown);
  }
  PanelParts::showWhen(m_listScroll, shown > 0);
  // An empty list with a blank search shows neither the list nor the notice, as nothing has been
  // looked for.
  PanelParts::showWhen(m_none, list.isEmpty() && !searchText.trimmed().isEmpty());
  PanelParts::showWhen(m_new, true);
  PanelParts::showWhen(m_selectedPage, false);
  PanelParts::showWhen(m_searchPage, true);
  // The keys follow the card's change: from "Clear" to the search field.
  if (moving && m_clear->hasFocus()) m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Repeated calls with the page already up just refresh the texts and leave the focus where it is.
void BookingCustomerCard::showSelected(const CustomerCardPerson& person) {
  const bool moving = m_selectedPage->isHidden();
  // Must be read before the search page is hidden, because a hidden widget loses the focus. The
  // focus then moves to "Clear" if it was in the search or its list; elsewhere in the form it
  // stays put.
  const bool hadKeys = m_searchPage->isAncestorOf(QApplication::focusWidget());
  m_selectedAvatar->setName(person.name);
  m_selectedName->setText(person.name);
  m_selectedPhone->setText(person.phone);
  // Hiding the empty label keeps the name from standing above a gap.
  PanelParts::showWhen(m_selectedPhone, !person.phone.isEmpty());
  PanelParts::showWhen(m_new, false);
  PanelParts::showWhen(m_searchPage, false);
  PanelParts::showWhen(m_selectedPage, true);
  if (moving && hadKeys) m_clear->setFocus(Qt::OtherFocusReason);
}

// isHidden() tells the card's own choice of page even while its window is not on screen, where
// isVisible() would be false.
bool BookingCustomerCard::showsSelected() const { return !m_selectedPage->isHidden(); }

QList<QAbstractButton*> BookingCustomerCard::rows() const {
  QList<QAbstractButton*> out;
  // Shown rows are the first ones of the pool, so a position in this result equals the index given
  // to onPick.
  for (QAbstractButton* row : m_rows) {
    if (!row->isHidden()) out.append(row);
  }
  return out;
}

QList<QWidget*> BookingCustomerCard::focusChain() const {
  // The bar itself, not its line edit: the bar hands its focus to the edit, so
  // left behind in the chain it would send Tab back into the search.
  QList<QWidget*> chain{m_new, m_search};
  // Hidden rows are included, which keeps the chain the same whatever the card shows; Qt passes
  // over hidden widgets when Tab is pressed.
  for (QAbstractButton* row : m_rows) chain.append(row);
  chain.append(m_clear);
  return chain;
}
