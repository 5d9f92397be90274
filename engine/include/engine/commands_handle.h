#pragma once
// Handle<T>: how the command functions take engine objects.
//
// A handle is a plain, non-owning pointer to an object that the engine's
// lists (entities, textures) or its owner (a mesh's surfaces, a caller's
// brush) keep alive. It converts implicitly from a raw pointer and from any
// std::shared_ptr whose pointer converts to T*, so callers pass what they
// hold (`PositionEntity(camera, ...)` with a TCameraPtr, `AddVertex(s, ...)`
// with a TSurface*) without spelling out .get(). A handle never downcasts:
// a camera command needs a camera. Null is a valid handle.
//
// Objects go in as handles and come out as the engine's shared_ptr types
// (TMeshPtr, TSurfacePtr, ...), because creating functions hand ownership
// to the caller alongside the engine's lists.

#include <memory>
#include <type_traits>

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* object) : object_(object) {}  // NOLINT: implicit by design
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const std::shared_ptr<U>& object) : object_(object.get()) {}  // NOLINT

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};
