#pragma once

namespace plix::shell::gtk {

// WebKit runs a few of its message threads in this process under a real-time policy where the
// system lets it (as root, or through the desktop's real-time service). One of them waiting for
// a lock in WebKit's allocator spins on its processor; when the lock's holder is the window's
// thread, preempted on that same processor, the window's thread gets no time until the system
// moves it elsewhere: 180 to 260 ms during a photo import, with the page's frames and the
// bridge's answers waiting on it. Every thread of this process back under the normal policy
// keeps that from happening; WebKit's threads still run at once when their messages come.
//
// Puts each thread of this process that runs under a real-time policy back under the normal
// one, and answers how many it put back.
int end_realtime_threads();

// How often the window looks for threads to put back: WebKit starts its message threads with
// the page's processes, and again when a page process is started anew.
inline constexpr unsigned kRealtimeLookSeconds = 2;

}  // namespace plix::shell::gtk
