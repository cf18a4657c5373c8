/*
 * Lets the user pick an interface language from a list of cards and applies the choice when
 * Continue is pressed. The localization state feeds rebuildCards(), which makes one card per
 * supported language. A card's click reaches select(), which moves the mark and relabels the
 * button but leaves the app's language alone; submit() then passes the chosen code to
 * changeLanguage(). m_selected ties these together: it decides which card is marked and which code
 * is sent. The theme is read once in the constructor, and m_dark carries it to the cards and the
 * painting.
 */
#include "features/auth/presentation/screens/select_language_screen.h"

#include "features/auth/presentation/widgets/entrance_timeline.h"

#include "core/providers/detached_task.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The light theme's brand colour, used by the badge and the cards in the dark theme too.
const QColor kBrand = Tokens::light().brand;

// The globe in a round brand-blue badge.
class GlobeBadge : public QWidget {
 public:
  explicit GlobeBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(88, 88);
    setAccessibleName(QStringLiteral("Language"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBrand);
    // Inset by one pixel so the smoothed edge of the circle is not cut off at the widget's border.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    const QPointF c = QRectF(rect()).center();
    const double r = 22;
    p.setPen(QPen(ThemeColors::kOnAccent, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    // The same height but 0.45 of the width makes the inner ellipse read as a meridian of the
    // globe.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    const double dy = r * 0.5;
    // Half the length of a chord at distance dy from the centre, by Pythagoras, so the two
    // parallels end exactly on the globe's outline. With r = 22, dy is 11 and half is the root of
    // 484 - 121, about 19.05.
    const double half = std::sqrt(r * r - dy * dy);
    p.drawLine(QPointF(c.x() - half, c.y() - dy), QPointF(c.x() + half, c.y() - dy));
    p.drawLine(QPointF(c.x() - half, c.y() + dy), QPointF(c.x() + half, c.y() + dy));
  }
};

QLabel* label(const QString& text, const TextStyle& style, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  style.applyTo(l);
  l->setAlignment(Qt::AlignHCenter);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// Only "en" gets a text of its own here. For other languages the name from the state is returned,
// so both text lines of their cards read the same.
QString SelectLanguageScreen::nativeNameOf(const AppLanguage& language) {
  if (language.code == QLatin1String("en")) return QStringLiteral("English (US)");
  return language.name;
}

QString SelectLanguageScreen::badgeOf(const QString& code) {
  if (code == QLatin1String("en")) return QStringLiteral("EN");
  return code.toUpper();
}

// Sinhala has its own label; any other code, an unknown one included, falls back to the English
// word.
QString SelectLanguageScreen::continueLabelFor(const QString& code) {
  return code == QLatin1String("si") ? QStringLiteral("ඉදිරියට") : QStringLiteral("Continue");
}

SelectLanguageScreen::SelectLanguageScreen(ProviderContainer& container, AppRouter&, QWidget* parent)
    : QWidget(parent), m_container(container) {
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  AppTheme::apply(this, m_dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this));

  m_column = new QWidget;
  m_column->setObjectName(QStringLiteral("languageColumn"));
  auto* col = new QVBoxLayout(m_column);
  col->setContentsMargins(0, 32, 0, 32);
  col->setSpacing(12);
  auto* globe = new GlobeBadge(m_column);
  col->addWidget(globe, 0, Qt::AlignHCenter);
  col->addSpacing(12);
  m_title = label(QStringLiteral("Choose Language\nභාෂාව තෝරන්න"), AppTextStyles::h1(m_dark), m_column);
  col->addWidget(m_title);
  auto* subtitle =
      label(QStringLiteral("Set your default interface language to continue\nඉදිරියට යාම සඳහා ඔබ කැමති භාෂාව තෝරන්න"),
            AppTextStyles::bodyMedium(m_dark, true), m_column);
  col->addWidget(subtitle);
  col->addSpacing(16);
  m_cardsLayout = new QVBoxLayout;
  m_cardsLayout->setSpacing(12);
  col->addLayout(m_cardsLayout);
  col->addSpacing(20);
  AppButtonOptions next;
  // m_selected still holds its default "en" here, so the button starts in English until select()
  // runs with the language in use.
  next.label = continueLabelFor(m_selected);
  next.fullWidth = true;
  next.height = 56;
  next.isDark = m_dark;
  next.onPressed = [this] { submit(); };
  m_continue = new AppButton(std::move(next), m_column);
  col->addWidget(m_continue);
  col->addStretch(1);

  auto* wrapper = new ResponsiveContentWrapper(m_column);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, which is why the horizontal scroll bar can stay off;
  // content that is too tall scrolls.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keeps the scroll area itself out of the Tab order, so focus moves between the cards and the
  // button.
  scroll->setFocusPolicy(Qt::NoFocus);
  // The page's gradient shows through.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(wrapper);
  PanelParts::seeThrough(scroll);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  // Fills m_cards before the entrance below loops over it. The listener then repeats the call on
  // later changes of the language state.
  rebuildCards();
  m_languageWatch = container.listen(localizationProvider, [this] { rebuildCards(); });

  m_entrance = new EntranceTimeline(this);
  m_entrance->add(globe, 0, 800, {}, 0.8);
  m_entrance->add(m_title, 200, 600, QPointF(0, 20));
  m_entrance->add(subtitle, 350, 600, QPointF(0, 20));
  // The cards start one after another and come from alternating sides: card 0 gets 500 and x =
  // -40, card 1 gets 650 and x = 40. Cards made by a later rebuild are not added to the entrance.
  for (int i = 0; i < m_cards.size(); ++i) {
    m_entrance->add(m_cards[i], 500 + 150 * i, 600, QPointF(i % 2 == 1 ? 40 : -40, 0));
  }
  m_entrance->add(m_continue, 800, 600, QPointF(0, 20));
  m_entrance->start();

  // The language in use becomes the selection right after the first frame.
  QTimer::singleShot(0, this, [this] { select(m_container.read(localizationProvider).state().currentLanguageCode); });
}

SelectLanguageScreen::~SelectLanguageScreen() = default;

// Brings the cards in line with the supported languages. The listener calls this for changes that
// may not touch the list, so it first compares codes and names in order and keeps the existing
// cards when nothing differs; that also preserves their focus and entrance. A changed order counts
// as a difference.
void SelectLanguageScreen::rebuildCards() {
  const QList<AppLanguage> languages = m_container.read(localizationProvider).state().supportedLanguages;
  bool same = languages.size() == m_cards.size();
  // The size test before the loop guards the indexing: with unequal sizes "same" is already false
  // and m_cards[i] is not read.
  for (int i = 0; same && i < languages.size(); ++i) {
    same = m_cards[i]->code() == languages[i].code && m_cards[i]->name() == languages[i].name;
  }
  if (same) return;
  // deleteLater() keeps the old cards alive until control is back in the event loop, so a rebuild
  // begun during one of their own events does not destroy an object still in use. Clearing the
  // list at once stops select() from reaching them.
  for (LanguageCard* card : m_cards) card->deleteLater();
  m_cards.clear();
  for (const AppLanguage& language : languages) {
    auto* card = new LanguageCard(language.code, language.name, nativeNameOf(language), m_dark, m_column);
    // A new card starts unselected, so the current choice has to be put back after a rebuild. If
    // the chosen code is no longer offered, no card is marked.
    card->setSelected(language.code == m_selected);
    // The handler needs its own copy, because "language" refers into a local list that is gone by
    // the time a card is clicked.
    const QString code = language.code;
    connect(card, &LanguageCard::clicked, this, [this, code] { select(code); });
    m_cardsLayout->addWidget(card);
    m_cards.append(card);
  }
}

// Sets the mark on the matching card and clears it on the others, so at most one code is marked.
// The code is not checked against the list: an unknown one marks no card, yet is kept as the
// selection and is what submit() sends.
void SelectLanguageScreen::select(const QString& code) {
  m_selected = code;
  for (LanguageCard* card : m_cards) card->setSelected(card->code() == code);
  m_continue->setLabel(continueLabelFor(code));
}

// Starts the change and returns without waiting for its result.
void SelectLanguageScreen::submit() {
  runDetached(m_container.read(localizationProvider).changeLanguage(m_selected), "language change");
}

void SelectLanguageScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, Tokens::of(m_dark).surface);
  g.setColorAt(1, m_dark ? ThemeColors::kDeepNavy : Tokens::light().raisedSurface);
  p.fillRect(rect(), g);
}

LanguageCard::LanguageCard(QString code, QString name, QString nativeName, bool dark, QWidget* parent)
    : QWidget(parent), m_code(std::move(code)), m_name(std::move(name)), m_native(std::move(nativeName)), m_dark(dark) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(m_name);
  // With the fixed vertical policy below, this holds a card at the 76 pixels of sizeHint() while
  // its width grows with the column.
  setMinimumHeight(sizeHint().height());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LanguageCard::sizeHint() const { return {320, 76}; }

void LanguageCard::setSelected(bool selected) {
  // select() calls this on every card; the early return limits the repaint to cards whose mark
  // really changes.
  if (m_selected == selected) return;
  m_selected = selected;
  update();
}

void LanguageCard::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that took the press, even when the pointer has left it. The
  // rect test therefore lets a user cancel a click by dragging off the card.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void LanguageCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit clicked();
    return;
  }
  // Other keys go to the base class, so they can still travel on to the parent.
  QWidget::keyPressEvent(event);
}

void LanguageCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The selected border is 2 pixels wide and centred on its path, so one pixel lies outside the
  // box; the inset leaves room for it.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = m_dark ? ThemeColors::kCharcoalCard : ThemeColors::kOnAccent;
  // The brand as a tint over the card's own colour, kept opaque.
  if (m_selected) fill = Tokens::blend(fill, kBrand, Tokens::withAlpha(kBrand, m_dark ? 0.15 : 0.06).alphaF());
  const QColor grey = m_dark ? ThemeColors::Palette::kZinc700 : ThemeColors::Palette::kSlate200;
  // Selection outranks focus: the lighter focus border appears on an unselected card only.
  p.setPen(m_selected ? QPen(kBrand, 2) : QPen(hasFocus() ? kBrand.lighter(150) : grey, 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, 16, 16);

  // The round badge with the short code.
  const QRectF badge(box.left() + 16, box.center().y() - 22, 44, 44);
  if (m_selected) {
    QLinearGradient g(badge.topLeft(), badge.bottomRight());
    g.setColorAt(0, kBrand.lighter(125));
    g.setColorAt(1, kBrand);
    p.setBrush(g);
  } else {
    p.setBrush(m_dark ? ThemeColors::Palette::kZinc700 : ThemeColors::Palette::kSlate100);
  }
  p.setPen(Qt::NoPen);
  p.drawEllipse(badge);
  QFont small = AppTextStyles::bodySmall(m_dark).withWeight(700).font();
  p.setFont(small);
  p.setPen(m_selected ? ThemeColors::kOnAccent : (Tokens::of(m_dark).text));
  p.drawText(badge, Qt::AlignCenter, SelectLanguageScreen::badgeOf(m_code));

  // Name over the native name.
  const double textLeft = badge.right() + 14;
  // The text runs from the badge to just before the mark. On a card of 320 by 76 the box ends at x
  // = 319, the text starts at 75 and is 188 wide, ending at 263; the mark begins at 275. The
  // height is 46, so each of the two lines gets 23.
  const QRectF textBox(textLeft, box.top() + 14, box.right() - 56 - textLeft, box.height() - 28);
  const TextStyle title = AppTextStyles::bodyLarge(m_dark).withWeight(700);
  const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
  p.setFont(title.font());
  p.setPen(Tokens::of(m_dark).text);
  const QFontMetrics titleMetrics(title.font());
  p.drawText(QRectF(textBox.left(), textBox.top(), textBox.width(), textBox.height() / 2),
             Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(m_name, Qt::ElideRight, int(textBox.width())));
  p.setFont(muted.font());
  p.setPen(ThemeColors::Palette::kSlate500);
  const QFontMetrics mutedMetrics(muted.font());
  p.drawText(QRectF(textBox.left(), textBox.center().y(), textBox.width(), textBox.height() / 2),
             Qt::AlignLeft | Qt::AlignVCenter, mutedMetrics.elidedText(m_native, Qt::ElideRight, int(textBox.width())));

  // The selection mark: a filled check, or an empty circle.
  const QRectF mark(box.right() - 44, box.center().y() - 13, 26, 26);
  if (m_selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBrand);
    p.drawEllipse(mark);
    LineIcons::paint(p, LineIcon::check, mark.adjusted(6, 6, -6, -6), ThemeColors::kOnAccent);
  } else {
    p.setPen(QPen(grey.darker(115), 2));
    p.setBrush(Qt::NoBrush);
    // The outline is inset by one pixel because its pen is 2 wide: a 24 pixel circle plus the
    // stroke measures 26 across, the same as the filled mark.
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
  }
}
