// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Denormal numbers as zero while the effect blocks render. The generated effect code carries no per-sample
// guards of its own (the build compiles it without them on these processors): a decaying feedback state
// becomes an exact zero in the processor instead, where it costs nothing.

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace keyvora {

#if defined(__x86_64__) || defined(__aarch64__)
inline constexpr bool kFlushesDenormals = true;
#else
inline constexpr bool kFlushesDenormals = false;
#endif

/// Sets flush-to-zero (and denormal inputs as zero) for its scope on the calling thread, and puts the
/// thread's own mode back when it ends, so the caller's arithmetic is untouched.
class FlushDenormals {
  public:
    FlushDenormals() {
#if defined(__x86_64__)
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#elif defined(__aarch64__)
        saved_ = __builtin_aarch64_get_fpcr64();
        __builtin_aarch64_set_fpcr64(saved_ | kFlushToZero);
#endif
    }
    ~FlushDenormals() {
#if defined(__x86_64__)
        _mm_setcsr(saved_);
#elif defined(__aarch64__)
        __builtin_aarch64_set_fpcr64(saved_);
#endif
    }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

  private:
#if defined(__x86_64__)
    static constexpr unsigned kFlushToZero = 0x8000;       // MXCSR.FTZ
    static constexpr unsigned kDenormalsAreZero = 0x0040;  // MXCSR.DAZ
    unsigned saved_ = 0;
#elif defined(__aarch64__)
    static constexpr unsigned long long kFlushToZero = 1ull << 24;  // FPCR.FZ
    unsigned long long saved_ = 0;
#endif
};

}  // namespace keyvora
