// An owning pointer to an object with reference counting: releases what it holds when it
// goes or is given another object.
#pragma once

#include <utility>

namespace platform::com {

template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    // Takes a reference of its own.
    explicit ComPtr(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Adopts a reference the caller already holds.
    static ComPtr Adopt(T* object) {
        ComPtr p;
        p.object_ = object;
        return p;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void Reset() {
        if (T* old = std::exchange(object_, nullptr)) old->Release();
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(object_, nullptr); }
    // Releases what is held and answers the place an out parameter fills.
    T** Put() {
        Reset();
        return &object_;
    }
    // One more reference for an out parameter.
    T* Copy() const {
        if (object_) object_->AddRef();
        return object_;
    }

  private:
    T* object_ = nullptr;
};

}  // namespace platform::com
