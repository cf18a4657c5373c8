#pragma once

// A keychain that takes every call and answers none of them, as a Secret Service
// daemon that hangs does. The test may deliver the answers late (answerLate), or
// let the keychain answer reads, writes or both from then on.

#include "secure_storage/secure_storage_plugin.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testenv {

class SilentKeychain : public SecureStorageApi {
 public:
  void readSecret(const std::string& service, const std::string& key, Callback done) override {
    ++calls;
    const std::string name = service + "/" + key;
    if (!answerReads) {
      m_waiting.emplace_back([this, name, done] { done(readResult(name)); });
      return;
    }
    done(readResult(name));
  }
  void writeSecret(const std::string& service, const std::string& key, const std::string& value,
                   Callback done) override {
    ++calls;
    const std::string name = service + "/" + key;
    if (!answerWrites) {
      m_waiting.emplace_back([this, name, value, done] {
        secrets[name] = value;
        done(Result{Status::ok, {}, {}});
      });
      return;
    }
    secrets[name] = value;
    done(Result{Status::ok, {}, {}});
  }
  void deleteSecret(const std::string& service, const std::string& key, Callback done) override {
    ++calls;
    secrets.erase(service + "/" + key);
    done(Result{Status::ok, {}, {}});
  }

  // Delivers the answers held back so far: the calls that waited complete now.
  void answerLate() {
    std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& answer : waiting) answer();
  }
  void setAnswering(bool on) { answerReads = answerWrites = on; }

  bool answerReads = false;
  bool answerWrites = false;
  int calls = 0;
  std::map<std::string, std::string> secrets;

 private:
  Result readResult(const std::string& name) const {
    auto it = secrets.find(name);
    if (it == secrets.end()) return Result{Status::notFound, {}, {}};
    return Result{Status::ok, it->second, {}};
  }
  std::vector<std::function<void()>> m_waiting;
};

}  // namespace testenv
