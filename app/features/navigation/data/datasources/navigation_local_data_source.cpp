/*
 * Reads and writes the folding flags of the menu sections in the preferences store. The store is
 * asked for anew on each call through the opener, and both operations catch their failures and log
 * them, so callers get a usable answer instead of an exception.
 */
#include "features/navigation/data/datasources/navigation_local_data_source.h"

#include "core/errors/error_text.h"
#include "core/storage/preferences.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcNavStore, "kavori.navigation.store")

NavigationLocalDataSourceImpl::NavigationLocalDataSourceImpl(StoreOpener openStore)
    : m_openStore(std::move(openStore)) {}

// Turns a missing opener and a null store into the same exception, which the callers' catch blocks
// handle.
Preferences& NavigationLocalDataSourceImpl::open() const {
  Preferences* store = m_openStore ? m_openStore() : nullptr;
  if (!store) throw std::runtime_error("the preferences store is not available");
  return *store;
}

QCoro::Task<SectionFlags> NavigationLocalDataSourceImpl::getSectionExpansionStates() {
  SectionFlags flags;
  try {
    Preferences& store = open();
    for (const QString& section : NavigationSections::all()) {
      const QString key = NavigationSections::preferenceKey(section);
      // Checked apart from reading, so that an absent key means unfolded, while a stored value
      // that is not a boolean counts as an error.
      if (!store.containsKey(key)) {
        flags.append({section, true});
        continue;
      }
      const std::optional<bool> value = store.getBool(key);
      if (!value) throw std::runtime_error(("the value under " + key + " is not a boolean").toStdString());
      flags.append({section, *value});
    }
  } catch (...) {
    qCDebug(lcNavStore).noquote() << QStringLiteral("\u26A0\uFE0F Nav section settings init error: ") +
                                         ErrorText::of(std::current_exception());
    // Drops the flags read before the failure: if the third section fails, the first two also go
    // back to true, and no section appears twice.
    flags.clear();
    for (const QString& section : NavigationSections::all()) flags.append({section, true});
  }
  co_return flags;
}

QCoro::Task<> NavigationLocalDataSourceImpl::saveSectionExpansionState(QString section, bool isExpanded) {
  try {
    // A failed write is reported by false and turned into an exception, so it takes the same
    // logging path as a store that cannot be opened.
    if (!open().setBool(NavigationSections::preferenceKey(section), isExpanded)) {
      throw std::runtime_error("the preferences file could not be written");
    }
  } catch (...) {
    qCDebug(lcNavStore).noquote() << QStringLiteral("\u26A0\uFE0F Save nav section error: ") +
                                         ErrorText::of(std::current_exception());
  }
  co_return;
}
