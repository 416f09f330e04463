#pragma once
// <coroutine>. The browser build's C++ library (libc++ 13) keeps the coroutine types under
// std::experimental, where its compiler also looks for them; they are made visible in std so
// the rest of the code uses the standard names.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using experimental::coroutine_handle;
using experimental::noop_coroutine;
using experimental::suspend_always;
using experimental::suspend_never;
}  // namespace std
#endif
