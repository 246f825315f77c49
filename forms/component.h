// The roots of the form layer's objects.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler receives the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// An object that may belong to another: an owner deletes what it owns, so
// a form's components live exactly as long as the form.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) {
    if (owner) owner->owned_.emplace_back(this);
  }
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

 private:
  std::vector<std::unique_ptr<TComponent>> owned_;
};
