#pragma once

// What the screen benches share: a signed-in business owner in a root scope of
// the bench's own (secure store and preferences in a temporary folder), and a
// shown window with one column to put a screen or a plain list in.

#include "features/auth/presentation/providers/auth_provider.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/providers/provider.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace bench {

class BenchAuth : public AuthNotifier {
 public:
  BenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

// A root scope signed in as a business owner; `extra` values are bound after
// the owner's.
class OwnerScope {
 public:
  explicit OwnerScope(std::vector<Override> extra = {}) {
    UserModel user;
    user.id = QStringLiteral("u1");
    user.role = QStringLiteral("business_owner");
    const AuthState auth{.user = user, .status = AuthStatus::authenticated};
    std::vector<Override> bindings{
        secureStorageProvider.overrideWithValue(
            std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), m_dir.path()))),
        preferencesProvider.overrideWithValue(std::make_shared<Preferences>(m_dir.path() + QStringLiteral("/p.ini"))),
        pluginRegistryProvider.overrideWithValue(std::make_shared<PluginRegistry>()),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<BenchAuth>(ref, auth); }),
    };
    for (Override& o : extra) bindings.push_back(std::move(o));
    m_container = std::make_unique<ProviderContainer>(std::move(bindings));
  }
  [[nodiscard]] ProviderContainer& container() { return *m_container; }

 private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProviderContainer> m_container;
};

// A shown window of `size` whose column takes what is added to it.
class ColumnWindow {
 public:
  explicit ColumnWindow(QSize size) : m_layout(new QVBoxLayout(&m_window)) {
    m_window.resize(size);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_window.show();
    QApplication::processEvents();
  }
  void add(QWidget* widget) { m_layout->addWidget(widget); }
  [[nodiscard]] QWidget* window() { return &m_window; }

 private:
  QWidget m_window;
  QVBoxLayout* m_layout;
};

}  // namespace bench
