#pragma once
// Clang's thread-safety annotations: under clang with -Wthread-safety (scripts/thread_safety.sh)
// a member marked VD_GUARDED_BY(m) read or written without holding m is a compile error; g++,
// which builds the program, sees nothing. The mutex must be a host::Mutex (host/Mutex.h), whose
// type carries the capability that std::mutex lacks in libstdc++.
#if defined(__clang__)
#define VD_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VD_THREAD_ANNOTATION(x)
#endif

#define VD_CAPABILITY(x) VD_THREAD_ANNOTATION(capability(x))
#define VD_SCOPED_CAPABILITY VD_THREAD_ANNOTATION(scoped_lockable)
#define VD_GUARDED_BY(x) VD_THREAD_ANNOTATION(guarded_by(x))
#define VD_PT_GUARDED_BY(x) VD_THREAD_ANNOTATION(pt_guarded_by(x))
#define VD_REQUIRES(...) VD_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define VD_ACQUIRE(...) VD_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VD_RELEASE(...) VD_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define VD_ASSERT_CAPABILITY(x) VD_THREAD_ANNOTATION(assert_capability(x))
#define VD_EXCLUDES(...) VD_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define VD_NO_THREAD_SAFETY_ANALYSIS VD_THREAD_ANNOTATION(no_thread_safety_analysis)
