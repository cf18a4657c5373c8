/*
 * Supplies the helpers and painted widgets that the account pages are put together from. A typed
 * code is collected by the cell input, checked and sent by submitCode(), and the session state
 * that follows is turned into navigation or a toast by followCodeSession(). The page frame funnels
 * content, size and show changes through one relayout(), which picks the wide or narrow form and
 * sizes the content. Router and session calls run detached, so their callers get no result back.
 * The password helpers pair a masked field with an eye button and supply the rules that check what
 * was typed.
 */
#include "features/auth/presentation/widgets/auth_form_kit.h"

#include "features/auth/presentation/providers/auth_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/centre_hold.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/password_validator.h"
#include "core/widgets/wizard_frame.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kFormBlue = Tokens::light().brand;
const QColor& kFormGreen = Tokens::light().success;
const QColor& kGrey = ThemeColors::Palette::Vivid::kGrey300;
const QColor& kMuted = ThemeColors::Palette::kSlate500;
const QColor kInk = Tokens::light().text;

// Drops the page's result so that the push fits a task without a value. The task is taken by value
// because the coroutine must own it after push() has returned.
QCoro::Task<> authAwaitPush(QCoro::Task<std::any> pushed) { co_await std::move(pushed); }

}  // namespace

namespace AuthForm {

bool isValidEmail(const QString& text) { return FormValidators::isEmail(text, FormValidators::EmailPattern::strict); }

// Strips the two ends only: " a b " becomes "a b", with the inner space kept.
QString credential(const QString& text) { return text.trimmed(); }

// Portrait wins over size: a desktop window that is taller than wide still gets the narrow layout.
bool isWide(const QWidget* context) {
  return !ResponsiveExtensions::isPortrait(context) &&
         (ResponsiveExtensions::isTabletLandscape(context) || ResponsiveExtensions::isDesktop(context));
}

void push(AppRouter& router, const QString& location) {
  runDetached(authAwaitPush(router.push(location)), "auth push");
}

// Cleans the code, then checks its length, then checks the session, and sends last. Digits are not
// checked here; that rule belongs to the input the code was typed in.
void submitCode(ProviderContainer& container, const QString& typed, bool warnWhenShort) {
  QString code = typed;
  // Removes white space inside the code too, so a pasted "123 456" counts as six characters.
  code.remove(QRegularExpression(QStringLiteral("\\s")));
  if (code.size() != 6) {
    if (warnWhenShort) AppToast::showWarning(QStringLiteral("Please enter all 6 digits"));
    return;
  }
  auto auth = container.readShared(authProvider);
  // A completed code and a button press can both lead here; while the session is loading, the
  // second call ends without a message.
  if (auth->state().status == AuthStatus::loading) return;
  runDetached(auth->verifyOtp(code), "code check");
}

void resendCode(ProviderContainer& container) { runDetached(container.read(authProvider).resendOtp(), "code resend"); }

// Acts on the state it is given and remembers nothing, so calling it twice with the same error
// shows two toasts. States other than signed in and error have no effect, nor does an error whose
// message is missing or empty.
void followCodeSession(const AuthState& state, AppRouter& router) {
  if (state.status == AuthStatus::authenticated) {
    router.go(QStringLiteral("/"));
  } else if (state.status == AuthStatus::error && state.errorMessage && !state.errorMessage->isEmpty()) {
    AppToast::showError(*state.errorMessage);
  }
}

// The fallback is used only when the error yields no text after trimming. With an empty fallback
// as well, the result is empty, so a caller that needs a message must pass one.
QString failureText(std::exception_ptr error, const QString& fallback) {
  const QString text = ErrorText::userMessage(error).trimmed();
  if (text.isEmpty() && !fallback.isEmpty()) return fallback;
  return text;
}

}  // namespace AuthForm

BrandLogo::BrandLogo(int height, QWidget* parent) : QWidget(parent) {
  setFixedSize(height, height);
  setAccessibleName(QStringLiteral("Kavori"));
}

void BrandLogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel is kept free on each side so the smoothed edge is not cut off. At height 64 the
  // square is 62 wide, with a corner radius of about 14.9 and a letter of 35 pixels.
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, ThemeColors::kBrandBright);
  g.setColorAt(1, ThemeColors::kBrandDeep);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(r, r.width() * 0.24, r.width() * 0.24);
  QFont f = font();
  f.setPixelSize(static_cast<int>(r.height() * 0.58));
  f.setWeight(QFont::Black);
  p.setFont(f);
  p.setPen(ThemeColors::kOnAccent);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("K"));
}

AuthIllustration::AuthIllustration(QString caption, QWidget* parent) : QWidget(parent), m_caption(std::move(caption)) {
  setMinimumSize(200, 160);
}

// Positions and sizes are fractions of the widget, so the picture scales with the window. Later
// shapes cover earlier ones: gradient, waves, rings, then the texts.
void AuthIllustration::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();
  QLinearGradient bg(0, 0, w, h);
  bg.setColorAt(0, ThemeColors::kBlueInk);
  bg.setColorAt(1, ThemeColors::kBrandNight);
  p.fillRect(rect(), bg);
  // Three soft waves rising from the bottom edge.
  const double levels[] = {0.62, 0.72, 0.82};
  // The waves overlap, so their light adds up towards the bottom edge.
  const double alphas[] = {0.10, 0.14, 0.20};
  for (int i = 0; i < 3; ++i) {
    QPainterPath wave;
    wave.moveTo(0, h);
    // The curve runs in steps of 8 and goes on until the right edge is reached: for a width of 100
    // the last point is at 104, so no gap is left there. With a height of 600 the first wave
    // swings 21 pixels around 372.
    for (double x = 0; x <= w + 8; x += 8) {
      wave.lineTo(x, h * levels[i] + std::sin(x / w * M_PI * 2.2 + i * 1.7) * h * 0.035);
    }
    wave.lineTo(w, h);
    wave.closeSubpath();
    p.fillPath(wave, Tokens::withAlpha(ThemeColors::kOnAccent, alphas[i]));
  }
  // Two large rings in the upper right.
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 2; ++i) {
    p.setPen(QPen(Tokens::withAlpha(ThemeColors::kOnAccent, 0.08 + 0.04 * i), 2));
    // With a shorter side of 500 the radii are 160 and 110; the inner ring is the stronger one.
    // Parts that pass the widget's edge are clipped.
    const double radius = std::min(w, h) * (0.32 - 0.1 * i);
    p.drawEllipse(QPointF(w * 0.82, h * 0.2), radius, radius);
  }
  QFont name = font();
  // Bounded at both ends: a width of 200 gives 28 instead of 22 pixels, a width of 960 gives 96
  // instead of 105.
  name.setPixelSize(static_cast<int>(std::clamp(w * 0.11, 28.0, 96.0)));
  name.setWeight(QFont::ExtraBold);
  p.setFont(name);
  p.setPen(ThemeColors::kOnAccent);
  const QRectF nameRect(w * 0.08, h * 0.30, w * 0.84, name.pixelSize() * 1.4);
  p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kavori"));
  QFont sub = font();
  sub.setPixelSize(static_cast<int>(std::clamp(w * 0.026, 14.0, 24.0)));
  p.setFont(sub);
  p.setPen(Tokens::withAlpha(ThemeColors::kOnAccent, 0.8));
  p.drawText(QRectF(w * 0.08, nameRect.bottom() + 4, w * 0.84, sub.pixelSize() * 3.0),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

// Applies the theme first and then puts its own background over it; the reverse order would let
// the theme overwrite the colours set here. The picture stays hidden until relayout() finds the
// frame wide.
AuthPageFrame::AuthPageFrame(QString caption, int narrowMaxWidth, int wideMaxWidth, QWidget* parent)
    : QWidget(parent), m_caption(std::move(caption)), m_narrowMax(narrowMaxWidth), m_wideMax(wideMaxWidth) {
  AppTheme::apply(this, AppTheme::lightTheme(this));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Tokens::light().raisedSurface);
  pal.setColor(QPalette::Base, Tokens::light().raisedSurface);
  setPalette(pal);
  setAutoFillBackground(true);
  // Appends to the sheet already on this widget, because setting a new one alone would drop the
  // earlier rules.
  setStyleSheet(styleSheet() + QStringLiteral(" AuthPageFrame, QScrollArea, QScrollArea > QWidget > QWidget#authColumn "
                                              "{ background: %1; }")
                                   .arg(Tokens::css(Tokens::light().raisedSurface)));

  m_picture = new AuthIllustration(m_caption, this);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The column follows the width of the viewport, while relayout() fixes the width of the content
  // inside it.
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keeps the scroll area out of the Tab order, so focus moves between the form's own fields.
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_column = new QWidget;
  m_column->setObjectName(QStringLiteral("authColumn"));
  auto* columnLayout = new QVBoxLayout(m_column);
  columnLayout->setContentsMargins(24, 24, 24, 24);
  m_scroll->setWidget(m_column);
  // White behind the form, whatever the style sheet gives scroll areas.
  for (QWidget* w : {static_cast<QWidget*>(m_scroll->viewport()), m_column}) {
    w->setAutoFillBackground(true);
    w->setPalette(pal);
  }
  m_column->setStyleSheet(
      QStringLiteral("#authColumn { background: %1; }").arg(Tokens::css(Tokens::light().raisedSurface)));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Stretches of 2 and 1 give the picture two thirds of the width; relayout() relies on the scroll
  // area being item 1 of this row.
  row->addWidget(m_picture, 2);
  row->addWidget(m_scroll, 1);
  m_picture->hide();
}

QWidget* AuthPageFrame::illustration() const { return m_picture; }

// Meant to be called once per frame: each call adds stretches, a row and a new hold, and removes
// nothing. The cast relies on the constructor having given the column a vertical layout.
void AuthPageFrame::setContent(QWidget* content) {
  auto* layout = static_cast<QVBoxLayout*>(m_column->layout());
  m_content = content;
  content->setParent(m_column);
  // Centred by stretches, not by alignment: an aligned item is asked for its
  // height at the column's width, a row asks the content at its own width, so
  // wrapped texts get the lines they need.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(content);
  row->addStretch(1);
  layout->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  // What opens in the form (a strength meter, an error line) opens below the
  // field typed in, not around it.
  m_hold = new CentreHold(layout, m_scroll->viewport());
  relayout();
}

// Does nothing until setContent() has created the hold.
void AuthPageFrame::recentre() {
  if (m_hold) m_hold->recentre();
}

void AuthPageFrame::setNarrowTopSpace(int pixels) {
  m_narrowTop = pixels;
  relayout();
}

void AuthPageFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// A show can come without a resize, so the layout is worked out again here.
void AuthPageFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  relayout();
}

// Can run at any time, even before there is content, and gives the same result when nothing has
// changed.
void AuthPageFrame::relayout() {
  const bool wide = AuthForm::isWide(this);
  m_picture->setVisible(wide);
  auto* row = static_cast<QHBoxLayout*>(layout());
  row->setStretch(1, wide ? 1 : 3);
  // Narrow windows keep 16 at the sides so the six code cells fit in 375.
  const int side = wide ? 24 : 16;
  // Room for the vertical scroll bar.
  const int viewport = (wide ? width() / 3 : width()) - 14;
  if (m_content) {
    // A window of 375 leaves 361 beside the scroll bar and 329 between the sides, just enough for
    // the 328 of the code cells. A wide window of 1440 leaves 418, cut to the page's maximum.
    // Below 200 the content no longer shrinks.
    m_content->setFixedWidth(std::max(200, std::min(wide ? m_wideMax : m_narrowMax, viewport - 2 * side)));
  }
  // The extra top space applies to the narrow layout alone: with 20 set, narrow gets 44 and wide
  // stays at 40.
  m_column->layout()->setContentsMargins(side, wide ? 40 : 24 + m_narrowTop, side, 24);
  if (!m_decided || wide != m_wide) {
    m_decided = true;
    // Stored before the callback runs, so isWideLayout() already gives the new answer inside it.
    m_wide = wide;
    if (m_onLayout) m_onLayout(wide);
  }
}

OtpCodeInput::OtpCodeInput(QWidget* parent) : QWidget(parent) {
  m_edit = new QLineEdit(this);
  m_edit->setMaxLength(6);
  // Refuses a typed character that is not a digit; fewer than six digits must be accepted too, or
  // typing could not begin.
  m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_edit));
  m_edit->setAccessibleName(QStringLiteral("Verification code"));
  m_edit->setProperty("autofillHint", QStringLiteral("oneTimeCode"));
  // The edit takes the keys; the cells are drawn by this widget.
  m_edit->setGeometry(0, 0, 1, 1);
  m_edit->setStyleSheet(QStringLiteral("background: transparent; color: transparent; border: none;"));
  m_edit->installEventFilter(this);
  // Giving focus to this widget passes it on to the edit, so pages can treat the cells as one
  // field.
  setFocusProxy(m_edit);
  setFixedSize(sizeHint());
  // textChanged also fires when code sets the text, so filling in six digits from a program
  // reports the code as well. Deleting a digit and typing one again reports it once more.
  connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    update();
    if (text.size() == 6) emit completed(text);
  });
}

QString OtpCodeInput::code() const { return m_edit->text(); }
void OtpCodeInput::clear() { m_edit->clear(); }
QSize OtpCodeInput::sizeHint() const { return {6 * 48 + 5 * 8, 56}; }

// The outline depends on the edit's focus, which this widget gets no event for. The event is only
// watched and still reaches the edit.
bool OtpCodeInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void OtpCodeInput::mousePressEvent(QMouseEvent*) { m_edit->setFocus(Qt::MouseFocusReason); }

void OtpCodeInput::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QString text = m_edit->text();
  const bool focused = m_edit->hasFocus();
  QFont f = font();
  f.setPixelSize(26);
  f.setWeight(QFont::Bold);
  p.setFont(f);
  for (int i = 0; i < 6; ++i) {
    // Cells start 56 apart, 48 for the cell and 8 for the gap, and are drawn one pixel inside. The
    // last one spans 281 to 327 of the 328 width.
    const QRectF cell(i * 56 + 1, 1, 46, 54);
    const bool filled = i < text.size();
    // The next empty cell is the current one: after "12" that is cell 2, counted from 0. With six
    // digits no cell is current, since the last one is filled. The edit's cursor position plays no
    // part.
    const bool current = focused && i == std::min<int>(text.size(), 5) && !filled;
    QPen pen(filled ? kFormGreen : current ? kFormBlue : kGrey, current ? 2 : filled ? 1.5 : 1);
    p.setPen(pen);
    p.setBrush(ThemeColors::kSubtleFill);
    p.drawRoundedRect(cell, 10, 10);
    if (filled) {
      p.setPen(kInk);
      p.drawText(cell, Qt::AlignCenter, text.mid(i, 1));
    }
  }
}

// Shows the count at 60 but does not run it; the owner calls start(). A click on the link just
// emits resendRequested, so starting the next count is the owner's job too.
ResendCountdown::ResendCountdown(QString linkText, QWidget* parent) : QWidget(parent) {
  m_timer = new QTimer(this);
  m_timer->setInterval(1000);
  connect(m_timer, &QTimer::timeout, this, &ResendCountdown::tick);
  m_label = AuthText::muted(QString(), this);
  // One line: the row gives the count the width it needs.
  m_label->setWordWrap(false);
  m_link = AuthText::link(linkText, this);
  connect(m_link, &QPushButton::clicked, this, &ResendCountdown::resendRequested);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(m_label);
  layout->addWidget(m_link);
  layout->addStretch();
  render();
}

QString ResendCountdown::countdownText(int seconds) { return QStringLiteral("Resend code in %1 seconds").arg(seconds); }

void ResendCountdown::start() {
  // Restarting the timer gives the first second its full length even when a count was already
  // running.
  m_timer->stop();
  m_seconds = 60;
  m_timer->start();
  render();
}

bool ResendCountdown::isRunning() const { return m_timer->isActive(); }

// The link appears when the count reaches 0, but the timer stops one tick later, so isRunning()
// stays true for about a second after that.
void ResendCountdown::tick() {
  if (m_seconds != 0) {
    --m_seconds;
    render();
  } else {
    m_timer->stop();
  }
}

// Sets texts and visibility and paints nothing; the name hides QWidget::render() inside this
// class. Exactly one of label and link is visible.
void ResendCountdown::render() {
  m_label->setText(countdownText(m_seconds));
  m_label->setVisible(m_seconds > 0);
  m_link->setVisible(m_seconds <= 0);
}

namespace AuthText {

QLabel* heading(const QString& text, QWidget* parent, Qt::Alignment align, int points) {
  auto* label = new QLabel(text, parent);
  QFont f = AppTextStyles::h2(false).font();
  f.setPointSize(points);
  f.setWeight(QFont::ExtraBold);
  label->setFont(f);
  // The colour goes into a style sheet because sheet rules from the page take precedence over a
  // palette colour. Setting another sheet on the label drops it.
  label->setStyleSheet(QStringLiteral("color: %1;").arg(kInk.name()));
  label->setAlignment(align);
  label->setWordWrap(true);
  return label;
}

QLabel* muted(const QString& text, QWidget* parent, Qt::Alignment align) {
  auto* label = new QLabel(text, parent);
  label->setFont(AppTextStyles::bodyMedium(false, true).font());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(kMuted.name()));
  label->setAlignment(align);
  label->setWordWrap(true);
  return label;
}

QPushButton* link(const QString& text, QWidget* parent, bool bold) {
  auto* button = new QPushButton(text, parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  // Without a border there is no focus frame, so the underline shows where the keyboard focus is.
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px; "
                                       "font-weight: %2; } QPushButton:focus { text-decoration: underline; }")
                            .arg(kFormBlue.name(), bold ? QStringLiteral("700") : QStringLiteral("500")));
  return button;
}

QWidget* stepBar(int filled, QWidget* parent) {
  // The wizard frame's bars: three, the first `filled` in the brand colour.
  auto* bar = new WizardIndicator(WizardFrame::Indicator::bars, parent);
  // The count becomes a zero-based position: 2 filled bars are passed as 1.
  bar->setSteps({QString(), QString(), QString()}, filled - 1, {});
  return bar;
}

}  // namespace AuthText

PasswordEye::PasswordEye(QWidget* parent) : QWidget(parent) {
  setFixedSize(24, 24);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("Show password"));
}

// Masks the field but leaves m_masked as it is, so attach before the first toggle() to keep eye
// and field in step. The field is not owned and must outlive the clicks on the eye.
void PasswordEye::attach(CustomTextField* field) {
  m_field = field;
  if (m_field && m_field->lineEdit()) m_field->lineEdit()->setEchoMode(QLineEdit::Password);
}

void PasswordEye::toggle() {
  m_masked = !m_masked;
  if (m_field && m_field->lineEdit()) {
    m_field->lineEdit()->setEchoMode(m_masked ? QLineEdit::Password : QLineEdit::Normal);
  }
  // The name tells what the next click does, while the icon shows the present state.
  setAccessibleName(m_masked ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
  update();
}

void PasswordEye::mousePressEvent(QMouseEvent*) { toggle(); }

void PasswordEye::paintEvent(QPaintEvent*) {
  QPainter p(this);
  LineIcons::paint(p, m_masked ? LineIcon::eyeSlash : LineIcon::eye, QRectF(rect()), kMuted);
}

namespace AuthForm {

// The empty check looks at the raw text, the strength check at the trimmed one. Three spaces
// therefore do not give `emptyText`; they go on to the strength check as an empty password.
FieldRule newPasswordRule(QString emptyText) {
  return [emptyText = std::move(emptyText)](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return emptyText;
    if (!PasswordValidator::isStrong(credential(text)))
      return QStringLiteral("Please meet all password strength criteria");
    return std::nullopt;
  };
}

// Asks for the password at each check, so it compares with what the first field holds at that
// moment. Nothing is trimmed here: "Abc1 " and "Abc1" do not match, although both would be sent
// alike. Whatever `password` captures must live as long as the rule.
FieldRule confirmationRule(QString emptyText, std::function<QString()> password) {
  return [emptyText = std::move(emptyText),
          password = std::move(password)](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return emptyText;
    if (text != password()) return QStringLiteral("Passwords do not match");
    return std::nullopt;
  };
}

CustomTextField* passwordField(const QString& label, const QString& hint,
                               std::function<std::optional<QString>(const QString&)> validator, QWidget* parent,
                               PasswordEye** eyeOut, bool isDark) {
  // The eye has to exist before the field, which takes it as an option, and can be attached only
  // once the field exists. Both start out masked, so icon and text agree from the beginning.
  auto* eye = new PasswordEye;
  CustomTextFieldOptions options;
  options.label = label;
  options.hintText = hint;
  options.obscureText = true;
  options.suffixIcon = eye;
  options.validator = std::move(validator);
  options.autofillHints = {QStringLiteral("password")};
  options.isDark = isDark;
  auto* field = new CustomTextField(std::move(options), parent);
  eye->attach(field);
  if (eyeOut) *eyeOut = eye;
  return field;
}

}  // namespace AuthForm
