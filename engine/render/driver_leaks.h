#pragma once
// Mesa's drivers (and D-Bus, which SDL opens under X) keep a few allocations for the life of
// the process; the drivers are unloaded before LeakSanitizer looks, so their stacks cannot even
// be named for a suppression. Calls that make such allocations (window and context creation,
// shader compiles, the draws that build shader variants) run under this guard in sanitizer
// builds; elsewhere it does nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
namespace mv {
using DriverLeakGuard = __lsan::ScopedDisabler;
}
#else
namespace mv {
// Not trivial, so a guard that does nothing is still not an unused variable.
struct DriverLeakGuard {
    DriverLeakGuard() {}
    ~DriverLeakGuard() {}
};
}  // namespace mv
#endif
