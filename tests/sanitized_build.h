#pragma once
// Whether this test binary runs under AddressSanitizer, which takes over
// fatal signals and so changes what a crash test can expect.
namespace testing_support {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
}  // namespace testing_support
