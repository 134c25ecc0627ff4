#pragma once
// Shared by the tests of the registry locations: a store installed for one
// test, and a stand-in for the user that answers message boxes and keeps
// what they said.

#include <memory>
#include <string>
#include <vector>

#include "platform/os/RegistryStore.h"
#include "platform/ui/Dialogs.h"

namespace utiltest {

// Installs a store for as long as it lives and puts the previous one back.
class TStoreScope {
 public:
  explicit TStoreScope(std::shared_ptr<TRegistryStore> Store) : FPrevious(RegistryStore()) {
    SetRegistryStore(std::move(Store));
  }
  ~TStoreScope() { SetRegistryStore(FPrevious); }
  TStoreScope(const TStoreScope&) = delete;
  TStoreScope& operator=(const TStoreScope&) = delete;

 private:
  std::shared_ptr<TRegistryStore> FPrevious;
};

// Answers every message box with OK and records it instead of showing it.
class TBoxSpy {
 public:
  TBoxSpy() {
    SetMessageBoxResponder([this](const TMessageBoxInfo& Info) {
      Boxes.push_back(Info);
      return mrOk;
    });
  }
  ~TBoxSpy() { SetMessageBoxResponder(nullptr); }
  TBoxSpy(const TBoxSpy&) = delete;
  TBoxSpy& operator=(const TBoxSpy&) = delete;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes) texts.push_back(box.Text);
    return texts;
  }

  std::vector<TMessageBoxInfo> Boxes;
};

}  // namespace utiltest
