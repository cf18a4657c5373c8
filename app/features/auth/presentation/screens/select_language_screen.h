#pragma once

// "/select-language": the interface language, chosen from the languages the
// language state offers. A card selects; Continue applies the choice through
// the language holder. The page never navigates by itself.

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppButton;
class AppRouter;
class EntranceTimeline;
class LanguageCard;
class QLabel;
class QVBoxLayout;
struct AppLanguage;

class SelectLanguageScreen : public QWidget {
 public:
  SelectLanguageScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SelectLanguageScreen() override;

  [[nodiscard]] QString selectedCode() const { return m_selected; }
  [[nodiscard]] const QList<LanguageCard*>& cards() const { return m_cards; }
  [[nodiscard]] AppButton* continueButton() const { return m_continue; }
  [[nodiscard]] QLabel* title() const { return m_title; }
  [[nodiscard]] EntranceTimeline* entrance() const { return m_entrance; }

  void select(const QString& code);
  void submit();

  // The native name and the badge text shown for a language.
  static QString nativeNameOf(const AppLanguage& language);
  static QString badgeOf(const QString& code);
  static QString continueLabelFor(const QString& code);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildCards();

  ProviderContainer& m_container;
  QString m_selected = QStringLiteral("en");
  bool m_dark = false;
  Subscription m_languageWatch;
  QWidget* m_column = nullptr;
  QVBoxLayout* m_cardsLayout = nullptr;
  QList<LanguageCard*> m_cards;
  QLabel* m_title = nullptr;
  AppButton* m_continue = nullptr;
  EntranceTimeline* m_entrance = nullptr;
};

// One language: a round badge, the name and the native name, and the selection
// mark. A click (or Space / Return with focus) selects it.
class LanguageCard : public QWidget {
  Q_OBJECT

 public:
  LanguageCard(QString code, QString name, QString nativeName, bool dark, QWidget* parent = nullptr);

  [[nodiscard]] const QString& code() const { return m_code; }
  [[nodiscard]] const QString& name() const { return m_name; }
  [[nodiscard]] const QString& nativeName() const { return m_native; }
  [[nodiscard]] bool isSelected() const { return m_selected; }
  void setSelected(bool selected);
  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString m_code, m_name, m_native;
  bool m_dark;
  bool m_selected = false;
};
