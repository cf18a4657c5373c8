#pragma once

// One view of an asynchronous load: a stack of the loading page (the progress
// ring), the error page (a warning icon, an optional heading, the error's text
// and a "Retry" button, centred), an empty page and the content. A screen maps
// its holder's state to one of the four (AsyncView::decide) and shows it; pages
// of its own (not found, access denied) go on the same stack.

#include "core/theme/app_text_styles.h"

#include <QStackedWidget>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class AppButton;

class AsyncView : public QStackedWidget {
 public:
  enum class State { loading, error, empty, content };

  struct Options {
    bool isDark = false;
    // The ring's accessible name ("Loading notifications").
    QString loadingName;
    // The ring's diameter; 0: the page form, centred in the room it gets.
    int ringDiameter = 0;
    // A short arc over a faint track (the customer pages' look) instead of the
    // long arc alone; needs a diameter.
    bool trackedRing = false;
    // A muted line under the ring ("Loading business profile…"); none: the ring alone.
    QString loadingText;
    // A heading above the error's text ("Failed to load details"); none: only the text.
    QString errorHeading;
    std::optional<TextStyle> errorHeadingStyle;  // none: h3
    std::optional<TextStyle> errorStyle;         // none: bodyMedium
    QString retryLabel = QStringLiteral("Retry");
    std::function<void()> onRetry;
    // Names of the error's text and of the button, for the screen's tests.
    QString errorObjectName;
    QString retryObjectName;
  };

  explicit AsyncView(Options options, QWidget* parent = nullptr);

  // The state to show: loading while nothing is held yet, then an error
  // whatever is held, then empty or content. Loading with something held keeps
  // it on screen (a refresh).
  [[nodiscard]] static State decide(bool isLoading, bool hasData, bool hasError, bool isEmpty);

  // Puts a page in the place of the loading page (a screen's own indicator), the
  // empty page or the content.
  void setLoadingPage(QWidget* page);
  void setEmptyPage(QWidget* page);
  void setContentPage(QWidget* page);

  void showLoading();
  void showError(const QString& text);
  void showEmpty();
  void showContent();
  void showState(State state, const QString& errorText = {});

  // The state of the page on screen; none while a page of the screen's own is.
  [[nodiscard]] std::optional<State> state() const;
  // "loading", "error", "empty", "content", or "" for a page of the screen's own.
  [[nodiscard]] QString stateName() const;

  [[nodiscard]] QWidget* loadingPage() const { return m_loading; }
  // The line under the ring; none without Options::loadingText.
  [[nodiscard]] QLabel* loadingLabel() const { return m_loadingText; }
  // The error page is built when first shown or asked for: a load that works
  // never needs it.
  [[nodiscard]] QWidget* errorPage() const;
  [[nodiscard]] QWidget* emptyPage() const { return m_empty; }
  [[nodiscard]] QWidget* contentPage() const { return m_content; }
  [[nodiscard]] QLabel* errorLabel() const;
  [[nodiscard]] AppButton* retryButton() const;

 private:
  void replace(QWidget*& slot, QWidget* page);
  void showPage(QWidget* page);
  void buildErrorPage();

  Options m_options;  // what the error page is built from

  QWidget* m_loading = nullptr;
  QLabel* m_loadingText = nullptr;
  QWidget* m_error = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_content = nullptr;
  QLabel* m_errorText = nullptr;
  AppButton* m_retry = nullptr;
};
