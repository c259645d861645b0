#pragma once
// Reads the kernel's input event records (`struct input_event`, as a device under /dev/input hands
// them out) of one device and keeps only what winds the circus:
// - a key press (value 1) of a keyboard key; repeats (2) and releases (0) are not presses;
// - a press of the left or the right button (X buttons 1 and 3); other buttons, wheels and motion
//   are nothing;
// - for each key press, whether Super and Shift were held on that device before it, so the
//   hotkeys can be found; the key is handed on as an X key code (the kernel's code + 8, as the
//   X server numbers the same physical key).
// It remembers nothing else: no key code outlives the call that hands it on.
//
// Bytes may come in any pieces (a read can stop inside a record); the rest of a record completes
// it. A report that events were dropped (SYN_DROPPED) or a device gone forgets the held modifiers
// and any half record, so a lost release cannot leave a modifier stuck.
//
// Opening, reading and watching devices is DeviceInputSource's; this class touches no file, so
// tests feed it recorded records.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tinkertent {

class EvdevDecoder {
public:
    struct Output {
        std::function<void(std::uint32_t keycode, bool superKey, bool superShift)> key;
        std::function<void(int button)> button;
    };

    // The size of one record on this machine.
    static std::size_t recordSize();

    // Decodes `size` bytes read from the device, handing each press to `out` in order.
    void feed(const void* bytes, std::size_t size, const Output& out);
    // Forgets the held modifiers and any half record (the device went away or lost events).
    void reset();
    // Whether a record has been begun and not finished.
    bool midRecord() const { return !partial_.empty(); }

private:
    void decode(std::uint16_t type, std::uint16_t code, std::int32_t value, const Output& out);

    std::vector<std::byte> partial_;
    bool shift_[2] = {false, false};  // left, right
    bool super_[2] = {false, false};
};

}  // namespace tinkertent
