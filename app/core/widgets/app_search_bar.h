#pragma once

// The search input of the list screens, pickers and search pages. It reports a
// typed query (trimmed) once the user has paused for `debounce`, only when it
// has at least `minLength` characters and differs from the last reported one;
// an emptied field is reported at once (as the empty text), but only when a
// non-empty query had been reported. A clear button shows while there is text.
// The keyboard's action key reports through onSubmitted, not onSearch.

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class QLineEdit;
class QValidator;
class AppIconButton;

struct AppSearchBarOptions {
  QString initialQuery{};
  std::optional<QString> hintText{};
  std::function<void(const QString&)> onSearch{};
  std::chrono::milliseconds debounce{400};
  std::function<void(const QString&)> onSubmitted{};
  QWidget* trailing = nullptr;  // taken over by the bar; none: the scanner button
  int minLength = 3;
  QValidator* inputFormatter = nullptr;  // taken over by the bar
  std::optional<bool> isDark{};
  std::shared_ptr<Clock> clock{};  // the pause is timed on it; none: the steady clock
};

class AppSearchBar : public QWidget {
  Q_OBJECT

 public:
  explicit AppSearchBar(AppSearchBarOptions options, QWidget* parent = nullptr);
  ~AppSearchBar() override;

  [[nodiscard]] QLineEdit* lineEdit() const { return m_edit; }
  [[nodiscard]] QString text() const;
  // The page sets the text through the field (its controller): followed as the
  // controller watch says, never reported as a typed query.
  void setText(const QString& text);
  // A new initial query from the page (after it reset its filters).
  void setInitialQuery(const QString& query);
  // A code from the scanner: replaces the text, then handled as typed text.
  void applyScannedCode(const QString& code);
  [[nodiscard]] const QString& lastReportedQuery() const { return m_lastReported; }
  [[nodiscard]] bool hasPendingReport() const;
  [[nodiscard]] AppIconButton* clearButton() const { return m_clear; }
  // The scanner button (none when the page gave a trailing element).
  [[nodiscard]] QWidget* scannerButton() const { return m_scanner; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyColors();
  void onTyped(const QString& text);
  void onTextChanged(const QString& text);
  void onTimer();
  void clear();
  void submit();
  void refresh();

  AppSearchBarOptions m_options;
  bool m_dark;
  QLineEdit* m_edit;
  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_timer;
  AppIconButton* m_clear;
  QWidget* m_trailing = nullptr;
  QWidget* m_scanner = nullptr;
  QString m_lastReported;
  QString m_initialQuery;
  bool m_focused = false;
};
