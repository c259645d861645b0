#pragma once
// The user's key presses and clicks, from everywhere on the desktop when the X server offers
// XInput2 (2.1 or later: raw key and button events on the root window), else only from this
// program's own windows. One monitor per process fans each event out to every listener (each
// stage view), so an event is counted once however many views listen, and a hotkey runs its
// action once for the process.
//
// Only what the listeners need leaves this class: a key's physical code (to skip the Super keys
// and find hotkeys) and a click's button. Nothing here prints or keeps a key code or a character.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace tinkertent {

// The physical keys of the hotkeys: X key codes of the keys of a US layout.
namespace InputKeys {
inline constexpr std::uint32_t T = 28;
inline constexpr std::uint32_t D = 40;
inline constexpr std::uint32_t F = 41;
inline constexpr std::uint32_t S = 39;
inline constexpr std::uint32_t L = 46;
inline constexpr std::uint32_t I = 31;
inline constexpr std::uint32_t Comma = 59;
// The hotkey character of a physical key ('T', … or ','), if it is one.
std::optional<char> hotkeyLetter(std::uint32_t keycode);
}  // namespace InputKeys

struct InputKey {
    bool superKey = false;            // a Super key itself: it winds nothing
    std::optional<char> hotkey;       // 'T', 'D', ..., ',' when pressed with Super and Shift held
};

struct InputClick {
    bool right = false;
};

class InputMonitor {
public:
    enum class Source { global, local };
    using KeyListener = std::function<void(const InputKey&, Source)>;
    using ClickListener = std::function<void(const InputClick&, Source)>;
    using HotkeyHandler = std::function<void(char letter, Source)>;
    using Token = std::uint64_t;

    InputMonitor();
    ~InputMonitor();
    InputMonitor(const InputMonitor&) = delete;
    InputMonitor& operator=(const InputMonitor&) = delete;

    static InputMonitor& shared();

    // Starts listening, once; later calls return the first answer. True when events from other
    // windows arrive (XInput2); false means only this program's windows are seen, and a plain
    // notice saying so and how to run under X11 has been printed once.
    bool start();
    bool trusted() const { return trusted_; }

    // While at least one caller reads the input at its frames (a stage view on screen), an
    // event arriving wakes nothing: each frame takes what came since the last one, which is when
    // the event's effect would first show anyway (a wake-up of its own costs the process a tenth
    // of a frame's work or more). With no such reader, each event is read as it arrives. Every
    // `beginReadingAtFrames` is matched by one `endReadingAtFrames`.
    void beginReadingAtFrames();
    void endReadingAtFrames();
    // Tells the listeners of every event that has arrived.
    void readPending();

    Token addListener(KeyListener onKey, ClickListener onClick);
    void removeListener(Token token);
    // Runs hotkey actions; one handler for the process.
    void setHotkeyHandler(HotkeyHandler handler) { hotkeys_ = std::move(handler); }

    // One event as the platform reported it: `keycode` is the X key code, `superShift` whether
    // Super and Shift are held. Public for the local event filter and for tests.
    void keyPressed(std::uint32_t keycode, bool isSuperKey, bool superShift, Source source);
    void buttonPressed(int button, Source source);

private:
    struct X11Listener;
    class LocalFilter;

    bool trusted_ = false;
    bool started_ = false;
    int frameReaders_ = 0;
    std::map<Token, std::pair<KeyListener, ClickListener>> listeners_;
    Token nextToken_ = 1;
    HotkeyHandler hotkeys_;
    std::unique_ptr<X11Listener> x11_;
    std::unique_ptr<LocalFilter> local_;
};

}  // namespace tinkertent
