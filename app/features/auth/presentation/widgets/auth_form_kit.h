#pragma once

// What the sign-in, code, registration and password pages share: the e-mail
// rule, how a credential is cleaned before it is sent, the wide/narrow choice,
// the page frame (a painted picture in the left two thirds when wide, the form
// in a scrolling column), the brand mark, the six-cell code input and the
// resend countdown line.

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class AppRouter;
class CentreHold;
class ProviderContainer;
class QLabel;
struct AuthState;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace AuthForm {

// Local part of word characters, '-' and '.', an '@', one or more labels of
// word characters and '-' each followed by '.', and a last label of two to four
// such characters. Surrounding white space is ignored.
bool isValidEmail(const QString& text);

// Identifiers and passwords are sent without surrounding white space, on every
// page the same way, so a password set on one page works on the others.
QString credential(const QString& text);

// Wide: not portrait, and a landscape tablet or desktop window.
bool isWide(const QWidget* context);

// Pushes the location on the router; nobody waits for the pushed page's result.
void push(AppRouter& router, const QString& location);

// The message of a failure for a toast, never a raw exception text.
QString failureText(std::exception_ptr error, const QString& fallback = {});

// Sends the typed code (white space removed) for verification when it has six
// characters and no check is running; a shorter code warns when asked to and
// sends nothing.
void submitCode(ProviderContainer& container, const QString& typed, bool warnWhenShort);
// Asks for a new code without waiting for the answer.
void resendCode(ProviderContainer& container);
// What the code pages do on a session change: home once signed in, the
// error's text as a toast.
void followCodeSession(const AuthState& state, AppRouter& router);

}  // namespace AuthForm

// The brand mark: a rounded blue square with the product's initial, drawn.
class BrandLogo : public QWidget {
 public:
  explicit BrandLogo(int height, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The picture of an authentication page, painted: a blue gradient, soft rising
// shapes, the product's name set large and the page's caption.
class AuthIllustration : public QWidget {
 public:
  explicit AuthIllustration(QString caption, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_caption;
};

// The frame of a page in the light theme on white: wide, the illustration fills
// the left two thirds and the content sits in the right third; narrow, the
// content alone, centred. The content scrolls and is at most the given width.
class AuthPageFrame : public QWidget {
 public:
  AuthPageFrame(QString caption, int narrowMaxWidth, int wideMaxWidth, QWidget* parent = nullptr);

  // Takes over the content widget.
  void setContent(QWidget* content);
  // Centres the content again (the page showed another step); otherwise it
  // holds its top while it grows or shrinks by itself.
  void recentre();
  // Space above the content in the narrow layout.
  void setNarrowTopSpace(int pixels);
  [[nodiscard]] bool isWideLayout() const { return m_wide; }
  [[nodiscard]] QWidget* illustration() const;
  // Runs after every change between the two layouts.
  void onLayoutChanged(std::function<void(bool wide)> callback) { m_onLayout = std::move(callback); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void relayout();

  QString m_caption;
  int m_narrowMax;
  int m_wideMax;
  int m_narrowTop = 0;
  bool m_wide = false;
  bool m_decided = false;
  AuthIllustration* m_picture;
  QScrollArea* m_scroll;
  QWidget* m_column;
  QWidget* m_content = nullptr;
  CentreHold* m_hold = nullptr;
  std::function<void(bool)> m_onLayout;
};

// Six cells of 48 x 56 showing the digits typed into one input; an empty cell
// has a light grey outline, the focused cell a blue one, a filled cell green.
// The sixth digit reports the code.
class OtpCodeInput : public QWidget {
  Q_OBJECT

 public:
  explicit OtpCodeInput(QWidget* parent = nullptr);

  [[nodiscard]] QString code() const;
  void clear();
  // The input that takes the keys.
  [[nodiscard]] QLineEdit* lineEdit() const { return m_edit; }
  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void completed(const QString& code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_edit;
};

// "Resend code in N seconds" while counting, then the bold link; 60 s from
// start(), one timer at most.
class ResendCountdown : public QWidget {
  Q_OBJECT

 public:
  explicit ResendCountdown(QString linkText, QWidget* parent = nullptr);

  void start();
  [[nodiscard]] int seconds() const { return m_seconds; }
  [[nodiscard]] bool isRunning() const;
  [[nodiscard]] QLabel* countdownLabel() const { return m_label; }
  [[nodiscard]] QPushButton* link() const { return m_link; }

  static QString countdownText(int seconds);

 signals:
  void resendRequested();

 private:
  void tick();
  void render();

  int m_seconds = 60;
  QTimer* m_timer;
  QLabel* m_label;
  QPushButton* m_link;
};

// Small label helpers in the light look of the pages.
namespace AuthText {
QLabel* heading(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignHCenter, int points = 24);
QLabel* muted(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignHCenter);
// A flat text button in the brand blue.
QPushButton* link(const QString& text, QWidget* parent, bool bold = true);
// Three bars, the first `filled` of them blue.
QWidget* stepBar(int filled, QWidget* parent);
}  // namespace AuthText

class CustomTextField;

// The eye button behind a password field: the slashed eye while the text is
// masked, the open eye while it is shown; a click flips the masking.
class PasswordEye : public QWidget {
 public:
  explicit PasswordEye(QWidget* parent = nullptr);
  // Masks the field now and lets the eye flip it.
  void attach(CustomTextField* field);
  [[nodiscard]] bool isMasked() const { return m_masked; }
  void toggle();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CustomTextField* m_field = nullptr;
  bool m_masked = true;
};

namespace AuthForm {
using FieldRule = std::function<std::optional<QString>(const QString&)>;
// A field where a new password is chosen: `emptyText` when empty, else it must
// be strong once cleaned the way it is sent.
FieldRule newPasswordRule(QString emptyText);
// Its confirmation: `emptyText` when empty, else exactly the password as typed.
FieldRule confirmationRule(QString emptyText, std::function<QString()> password);
// A password field with its eye: label, hint, validator as given; light unless
// the page is drawn dark.
CustomTextField* passwordField(const QString& label, const QString& hint,
                               std::function<std::optional<QString>(const QString&)> validator, QWidget* parent,
                               PasswordEye** eye = nullptr, bool isDark = false);
}  // namespace AuthForm
