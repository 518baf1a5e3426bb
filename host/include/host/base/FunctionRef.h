#pragma once
// A callable passed down a call without being copied or owned: two words, no allocation (a std::function holding
// a lambda of more than two references allocates once per call). The callable must outlive the reference, so it
// is for parameters only.
#include <memory>
#include <type_traits>
#include <utility>

namespace host {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    FunctionRef(F&& f) noexcept  // NOLINT: converts implicitly, as a std::function parameter does
        : fObject(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          fCall([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {
    }
    R operator()(Args... args) const { return fCall(fObject, std::forward<Args>(args)...); }

private:
    void* fObject;
    R (*fCall)(void*, Args...);
};

}  // namespace host
