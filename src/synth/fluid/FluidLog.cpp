// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/fluid/FluidLog.h"

#include <fluidsynth.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

namespace keyvora {

namespace {

// Whoever turns busy from false to true owns text and length until storing false; the acquire and
// release orders show each owner the previous one's writes.
struct Slot {
    std::atomic<bool> busy{false};
    std::array<char, 512> text{};
    // Marks the end of text, which gets no terminating zero; 0 means no error is held.
    std::size_t length = 0;
};

Slot& theSlot() {
    static Slot slot;
    return slot;
}

void keep(int /*level*/, const char* message, void* /*data*/) {
    Slot& slot = theSlot();
    if (slot.busy.exchange(true, std::memory_order_acquire)) return;
    std::size_t length = 0;
    if (message != nullptr) {
        // A 600-character message keeps its first 512; a null one skips the copy and leaves the
        // slot empty.
        while (length < slot.text.size() && message[length] != '\0') {
            slot.text[length] = message[length];
            ++length;
        }
    }
    slot.length = length;
    slot.busy.store(false, std::memory_order_release);
}

}  // namespace

void FluidLog::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, &keep, nullptr);
        fluid_set_log_function(FLUID_ERR, &keep, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

std::string FluidLog::take() {
    Slot& slot = theSlot();
    // Only a writer's copy of one message can hold the slot: a short, bounded wait.
    while (slot.busy.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    // Copied while busy is still held, as a writer may overwrite text once it is released.
    std::string text(slot.text.data(), slot.length);
    // Makes a second take() return empty, which clear() relies on.
    slot.length = 0;
    slot.busy.store(false, std::memory_order_release);
    return text;
}

}  // namespace keyvora
