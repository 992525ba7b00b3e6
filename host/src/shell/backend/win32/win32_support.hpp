#pragma once

// What the Win32 backend's files share: text conversion, COM handlers made from functions, and
// the window thread's task queue, by which answers and dialogs reach the thread of the window.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace plix::shell::win32 {

std::wstring wide(std::string_view text);
std::string utf8(std::wstring_view text);
// The text of a string the web view allocated, which this frees.
std::string take(LPWSTR text);

// A COM event or completion handler whose `Invoke` calls a function. Each handler is asked
// for its own interface only, so every interface query answers it.
template <typename Interface, typename... Args>
class Handler final : public Interface {
 public:
  explicit Handler(std::function<HRESULT(Args...)> call) : call_(std::move(call)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    if (!out) return E_POINTER;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return call_(args...); }

 private:
  std::atomic<ULONG> refs_{1};
  std::function<HRESULT(Args...)> call_;
};

// Holds one reference of a COM object and gives it back.
template <typename T>
class Com {
 public:
  Com() = default;
  explicit Com(T* held) : held_(held) {}
  Com(const Com& other) : held_(other.held_) {
    if (held_) held_->AddRef();
  }
  Com& operator=(Com other) {
    std::swap(held_, other.held_);
    return *this;
  }
  ~Com() {
    if (held_) held_->Release();
  }
  T* get() const { return held_; }
  T* operator->() const { return held_; }
  T** put() {
    *this = Com();
    return &held_;
  }
  explicit operator bool() const { return held_ != nullptr; }
  // The same object under another of its interfaces, or none.
  template <typename U>
  Com<U> as(REFIID id) const {
    Com<U> out;
    if (held_) held_->QueryInterface(id, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  T* held_ = nullptr;
};

// Runs `task` on the window's thread, after what is already queued. Any thread may call it;
// tasks queued before the window exists run once it does.
void post_task(std::function<void()> task);
// The window `main` once built: the owner of the dialogs.
HWND main_window();
void set_main_window(HWND window);
// Runs the queued tasks; the window procedure calls it on kTaskMessage.
void run_tasks();
inline constexpr UINT kTaskMessage = WM_APP + 1;

// For the tests under Wine: with PLIX_MESSAGES_TO_STDERR set, message boxes are written to the
// standard error stream instead, and answered as if closed.
bool messages_to_stderr();

}  // namespace plix::shell::win32
