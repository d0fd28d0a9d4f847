#pragma once

// Tells the processor that this thread is waiting in a loop for another thread to change a
// value, so that the loop spends less power and leaves the core's resources to its sibling.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
