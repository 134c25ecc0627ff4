#pragma once
// Event properties. An event is a std::function that also remembers the name
// of the published method it was bound to when read from a stored form, so
// that writing the form again stores the same handler name.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

class TObject;

template <class Sig>
class TEvent {
 public:
  using Function = std::function<Sig>;

  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <class F>
    requires(std::is_constructible_v<Function, F> && !std::is_same_v<std::decay_t<F>, TEvent>)
  TEvent(F&& Code) : FCode(std::forward<F>(Code)) {}

  // Assigning a callable in code forgets any stored handler name.
  template <class F>
    requires(std::is_constructible_v<Function, F> && !std::is_same_v<std::decay_t<F>, TEvent>)
  TEvent& operator=(F&& Code) {
    FCode = Function(std::forward<F>(Code));
    FName.clear();
    return *this;
  }
  TEvent& operator=(std::nullptr_t) {
    FCode = nullptr;
    FName.clear();
    return *this;
  }

  explicit operator bool() const { return static_cast<bool>(FCode); }

  template <class... Args>
  decltype(auto) operator()(Args&&... A) const {
    return FCode(std::forward<Args>(A)...);
  }

  const Function& Code() const { return FCode; }
  // The published method's name when bound from a stored form; empty otherwise.
  const std::string& HandlerName() const { return FName; }
  void Bind(std::string Name, Function Code) {
    FName = std::move(Name);
    FCode = std::move(Code);
  }

 private:
  Function FCode;
  std::string FName;
};

// The common event: just the object that raised it.
using TNotifyEvent = TEvent<void(TObject* Sender)>;
