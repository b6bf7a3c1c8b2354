#pragma once

#include <functional>

#include "foundation/Thread.h"

// Runs work on a given thread; sent to the main thread it is the main-thread hop of the
// whole client.
namespace VantoraUtils {

// Runs the block on the thread. Waiting blocks the caller until it has run there (at once
// when the caller is that thread); without waiting it is queued on the thread's run loop.
void performAction(const kit::Ref<kit::Thread>& thread, std::function<void()> block, bool wait);
// The same without waiting.
void performAction(const kit::Ref<kit::Thread>& thread, std::function<void()> block);
// Runs on the receiving thread; a missing block does nothing.
void _performAction(const std::function<void()>& block);

// Runs the block on the main thread and waits: directly when already there.
void performOnMainAndWait(std::function<void()> block);

}  // namespace VantoraUtils
