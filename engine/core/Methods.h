// Calls by method name. A component class lists the methods that may be called by name (delayed
// calls, messages to an object, tween completion calls) in one table with LR_METHODS; lookups go
// through that table only, and an unknown name is a log line at the caller, never a crash.
#pragma once
#include <any>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace engine {

class Component;

struct MethodEntry {
  std::string_view name;
  void (*call)(Component*, const std::any&);
};

class MethodTable {
 public:
  MethodTable() = default;
  MethodTable(std::initializer_list<MethodEntry> entries, const MethodTable* base = nullptr)
      : entries_(entries), base_(base) {}
  const MethodEntry* Find(std::string_view name) const {
    for (const auto& e : entries_)
      if (e.name == name) return &e;
    return base_ ? base_->Find(name) : nullptr;
  }

 private:
  std::vector<MethodEntry> entries_;
  const MethodTable* base_ = nullptr;
};

}  // namespace engine

// Inside a component class: declares Clone (by copy construction) and the type name.
#define LR_COMPONENT(T)                                                          \
 public:                                                                         \
  using Self = T;                                                                \
  std::unique_ptr<::engine::Component> Clone() const override {                  \
    return std::make_unique<T>(*this);                                           \
  }                                                                              \
  const char* TypeName() const override { return #T; }

// The methods of this class callable by name: LR_METHODS(LR_METHOD(ShowHelp), ...).
#define LR_METHODS(...)                                                          \
  const ::engine::MethodTable& Methods() const override {                        \
    static const ::engine::MethodTable table{__VA_ARGS__};                       \
    return table;                                                                \
  }
// Same, keeping the base class's table as a fallback.
#define LR_METHODS_WITH_BASE(Base, ...)                                          \
  const ::engine::MethodTable& Methods() const override {                        \
    static const ::engine::MethodTable table{{__VA_ARGS__}, &Base::Methods()};   \
    return table;                                                                \
  }
#define LR_METHOD(name)                                                          \
  ::engine::MethodEntry {                                                        \
    #name, [](::engine::Component* c, const std::any&) { static_cast<Self*>(c)->name(); } \
  }
// A method taking one argument; a message carrying another type is logged and dropped.
#define LR_METHOD_ARG(name, ArgType)                                             \
  ::engine::MethodEntry {                                                        \
    #name, [](::engine::Component* c, const std::any& a) {                       \
      if (const ArgType* v = std::any_cast<ArgType>(&a)) static_cast<Self*>(c)->name(*v); \
      else ::engine::Log(std::string("MESSAGE: [") + #name + "] wrong argument type"); \
    }                                                                            \
  }
