#pragma once
// Managed state: one value per type, registered once, looked up by type.

#include <any>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/panic.h"
#include "platform/type_name.h"

namespace platform {

class StateStore {
 public:
  template <class T>
  void manage(T value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = values_.try_emplace(typeid(T));
    if (!inserted) panic("state for " + std::string(type_name<T>()) + " is already managed");
    it->second = std::make_shared<T>(std::move(value));
  }

  // The managed value of type T, or null.
  template <class T>
  T* try_get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(typeid(T));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // The managed value of type T; a lookup before registration is fatal.
  template <class T>
  T& get() const {
    if (T* value = try_get<T>()) return *value;
    panic("state() called before manage() for " + std::string(type_name<T>()));
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace platform
