/*
 * Rates a password by five yes-or-no tests and shows the result as a caption, three bars and an
 * animated checklist. The static functions do the rating and hold no state. setPassword stores the
 * text, then refreshes caption, checklist, visibility and size; the bars are worked out again from
 * the stored text at each paint. Caption and checklist items are child widgets placed by
 * resizeEvent, while the bars are painted directly between them. The widget takes no height until
 * a password is first shown, and afterwards keeps its place when emptied.
 */
#include "core/widgets/password_validator.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// From the top: the caption fills 0 to 20, the bars 26 to 30, and the checklist starts at 40.
constexpr int kCaptionHeight = 20;
constexpr int kBarTop = 26;
constexpr int kBarHeight = 4;
constexpr int kListTop = kBarTop + kBarHeight + 10;
constexpr int kItemHeight = 22;
constexpr int kItemGapH = 14;
constexpr int kItemGapV = 6;
const QColor& kValidatorGreen = ThemeColors::Palette::Vivid::kGreen600;
const QColor& kValidatorDarkGreen = ThemeColors::Palette::Vivid::kGreen800;
const QColor& kValidatorGrey = ThemeColors::Palette::Vivid::kGrey500;
const QColor& kSegmentOff = ThemeColors::Palette::Vivid::kGrey200;

// Stops at the first match; an empty text gives false.
bool containsAny(const QString& text, bool (*test)(char16_t)) {
  for (const QChar c : text) {
    if (test(c.unicode())) return true;
  }
  return false;
}

}  // namespace

// One checklist item: a circle (check mark when met) and its text. The circle's
// change of look takes 200 ms.
class CriterionItem : public QWidget {
 public:
  CriterionItem(const QString& text, QWidget* parent)
      : QWidget(parent), m_text(text), m_anim(new QVariantAnimation(this)) {
    setFont(AppTextStyles::bodySmall(false).withSize(12).withWeight(500).font());
    m_anim->setDuration(200);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      m_progress = v.toDouble();
      update();
    });
    setAccessibleName(text);
  }
  void setMet(bool met) {
    // Called for every item on each password change, so an unchanged state must not restart the
    // animation.
    if (met == m_met) return;
    m_met = met;
    setAccessibleDescription(met ? QStringLiteral("met") : QStringLiteral("not met"));
    m_anim->stop();
    // Starts from the look reached so far. An item unticked at 0.4 fades from 0.4 back to 0
    // instead of jumping to 1 first.
    m_anim->setStartValue(m_progress);
    m_anim->setEndValue(met ? 1.0 : 0.0);
    m_anim->start();
  }
  // The state aimed at, which changes at once and does not wait for the animation.
  [[nodiscard]] bool isMet() const { return m_met; }
  [[nodiscard]] QSize sizeHint() const override {
    // 16 for the circle and 6 for the gap; paintEvent starts the text at the same 22, so change
    // both together.
    return {16 + 6 + QFontMetrics(font()).horizontalAdvance(m_text), kItemHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 0.75 inset leaves room for half of the 1.2 wide pen, so the outline is not cut off at
    // the left edge.
    const QRectF circle(0.75, (height() - 16) / 2.0 + 0.75, 14.5, 14.5);
    const double t = m_progress;
    p.setPen(QPen(Tokens::blend(kValidatorGrey, kValidatorGreen, t), 1.2));
    p.setBrush(Tokens::blend(QColor(Qt::transparent), ThemeColors::Palette::Vivid::kGreen50, t));
    p.drawEllipse(circle);
    if (t > 0.01) {
      QColor tick = kValidatorGreen;
      tick.setAlphaF(t);
      LineIcons::paint(p, LineIcon::check, circle.adjusted(2, 2, -2, -2), tick);
    }
    // The text changes colour at once, while the circle fades.
    p.setPen(m_met ? kValidatorDarkGreen : kValidatorGrey);
    p.setFont(font());
    p.drawText(QRect(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
  }

 private:
  QString m_text;
  QVariantAnimation* m_anim;
  bool m_met = false;
  double m_progress = 0.0;
};

// Only A to Z count, here and in the lowercase test a to z: an accented letter meets neither.
bool PasswordValidator::hasUppercase(const QString& password) {
  return containsAny(password, [](char16_t c) { return c >= u'A' && c <= u'Z'; });
}
bool PasswordValidator::hasLowercase(const QString& password) {
  return containsAny(password, [](char16_t c) { return c >= u'a' && c <= u'z'; });
}
bool PasswordValidator::hasDigit(const QString& password) {
  return containsAny(password, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}
bool PasswordValidator::hasSpecialChar(const QString& password) {
  // Only the listed characters count; a space, a hyphen or an underscore does not.
  return containsAny(password, [](char16_t c) { return QStringView(u"!@#$%^&*(),.?\":{}|<>").contains(QChar(c)); });
}

int PasswordValidator::metCriteriaCount(const QString& password) {
  // size() counts UTF-16 units, so an emoji outside the basic plane counts as two characters.
  int met = password.size() >= 8 ? 1 : 0;
  met += hasUppercase(password) ? 1 : 0;
  met += hasLowercase(password) ? 1 : 0;
  met += hasDigit(password) ? 1 : 0;
  met += hasSpecialChar(password) ? 1 : 0;
  return met;
}

bool PasswordValidator::isStrong(const QString& password) { return metCriteriaCount(password) == 5; }

// 0 to 2 criteria are weak, 3 or 4 medium, 5 strong. "abc12345" meets length, lowercase and digit,
// so 3, and is medium.
PasswordValidator::Level PasswordValidator::levelOf(int met) {
  if (met >= 5) return Level::strong;
  if (met >= 3) return Level::medium;
  return Level::weak;
}

QString PasswordValidator::levelWord(Level level) {
  switch (level) {
    case Level::weak:
      return QStringLiteral("Weak");
    case Level::medium:
      return QStringLiteral("Medium");
    case Level::strong:
      return QStringLiteral("Strong");
  }
  return {};
}

QColor PasswordValidator::levelColor(Level level) {
  switch (level) {
    case Level::weak:
      return {0xEF, 0x44, 0x44};
    case Level::medium:
      return {0xFB, 0x8C, 0x00};
    case Level::strong:
      return {0x43, 0xA0, 0x47};
  }
  return {};
}

// With the levels numbered from 0 as weak, medium, strong, they fill 1, 2 and 3 bars.
int PasswordValidator::filledSegments(Level level) { return static_cast<int>(level) + 1; }

// The order is binding: setPassword pairs its results with these texts by position.
const QStringList& PasswordValidator::criteriaTexts() {
  static const QStringList texts = {QStringLiteral("Min. 8 characters"), QStringLiteral("1 uppercase letter"),
                                    QStringLiteral("1 lowercase letter"), QStringLiteral("1 numeric digit"),
                                    QStringLiteral("1 special symbol")};
  return texts;
}

PasswordValidator::PasswordValidator(QString password, bool isDark, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_caption(new QLabel(this)) {
  setObjectName(QStringLiteral("passwordValidator"));
  m_caption->setTextFormat(Qt::RichText);
  m_caption->setFont(AppTextStyles::bodySmall(isDark, true).withSize(13).font());
  for (const QString& text : criteriaTexts()) m_items.append(new CriterionItem(text, this));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The checklist wraps, so the height depends on the width; this flag makes layouts ask
  // heightForWidth.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setPassword(password);
}

void PasswordValidator::setPassword(const QString& password) {
  // Stored first, because applyVisibility and heightForWidth below read it.
  m_password = password;
  const int met = metCriteriaCount(password);
  const Level level = levelOf(met);
  const QColor muted = AppTextStyles::bodySmall(m_dark, true).color;
  // Only fixed words and colour names enter the markup, never the password itself.
  m_caption->setText(QStringLiteral("<span style=\"color:%1\">Password Strength: </span>"
                                    "<span style=\"color:%2; font-weight:700\">%3</span>")
                         .arg(muted.name(), levelColor(level).name(), levelWord(level)));
  m_caption->setAccessibleName(QStringLiteral("Password Strength: ") + levelWord(level));
  // The same tests in the order of criteriaTexts. A new criterion needs a text there, an entry
  // here, a count in metCriteriaCount and new limits in isStrong and levelOf.
  const QList<bool> met5 = {password.size() >= 8, hasUppercase(password), hasLowercase(password), hasDigit(password),
                            hasSpecialChar(password)};
  for (int i = 0; i < m_items.size(); ++i) m_items[i]->setMet(met5[i]);
  applyVisibility();
  updateGeometry();
  update();
}

QString PasswordValidator::levelText() const { return levelWord(levelOf(metCriteriaCount(m_password))); }

QList<bool> PasswordValidator::shownCriteria() const {
  QList<bool> out;
  for (const CriterionItem* item : m_items) out.append(item->isMet());
  return out;
}

int PasswordValidator::shownSegments() const { return filledSegments(levelOf(metCriteriaCount(m_password))); }

void PasswordValidator::applyVisibility() {
  // An empty password shows nothing, and takes no space until it first showed.
  if (!m_password.isEmpty() && !m_shownOnce && parentWidget()) {
    m_shownOnce = true;
    // Changes a copy of the current policy, so the height-for-width flag from the constructor
    // survives.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
  }
  PanelParts::showWhen(this, !m_password.isEmpty());
}

bool PasswordValidator::event(QEvent* event) {
  // A password set before the widget had a parent could not show it; being placed in one makes up
  // for that.
  if (event->type() == QEvent::ParentChange) applyVisibility();
  return QWidget::event(event);
}

// Places the items in rows and returns the height needed; with `apply` false it only measures, so
// heightForWidth and resizeEvent wrap alike. One row ends at 62, two at 90.
int PasswordValidator::layoutItems(int width, bool apply) const {
  int x = 0;
  int y = kListTop;
  for (CriterionItem* item : m_items) {
    const QSize s = item->sizeHint();
    // An item at the start of a row stays there even when it is too wide, so no empty row arises.
    // At width 360 with items 130 wide, the third would end at 418 and wraps.
    if (x > 0 && x + s.width() > width) {
      x = 0;
      y += kItemHeight + kItemGapV;
    }
    if (apply) item->setGeometry(x, y, s.width(), kItemHeight);
    x += s.width() + kItemGapH;
  }
  return y + kItemHeight;
}

int PasswordValidator::heightForWidth(int width) const {
  return m_password.isEmpty() && !m_shownOnce ? 0 : layoutItems(width, false);
}

QSize PasswordValidator::sizeHint() const { return {360, heightForWidth(360)}; }

void PasswordValidator::resizeEvent(QResizeEvent*) {
  m_caption->setGeometry(0, 0, width(), kCaptionHeight);
  layoutItems(width(), true);
}

void PasswordValidator::paintEvent(QPaintEvent*) {
  if (m_password.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Level level = levelOf(metCriteriaCount(m_password));
  const int filled = filledSegments(level);
  const int gap = 6;
  // Two gaps lie between three bars: a width of 360 gives bars of 116 at 0, 122 and 244, the last
  // ending at 360.
  const double segment = (width() - 2.0 * gap) / 3.0;
  for (int i = 0; i < 3; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(i < filled ? levelColor(level) : kSegmentOff);
    p.drawRoundedRect(QRectF(i * (segment + gap), kBarTop, segment, kBarHeight), 2, 2);
  }
}
