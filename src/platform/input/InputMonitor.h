#pragma once
// The user's key presses and clicks, from everywhere on the desktop where a global source can see
// them, and from this program's own windows wherever the global source cannot. The global source
// is one of:
// - the kernel's input devices (/dev/input), when the user has turned that source on and at least
//   one device can be read: it sees every program, native Wayland ones included (while none can,
//   the next source stands in, and the devices take over again once one can, each change told);
// - else the X server's XInput2 (2.1 or later: raw key and button events on the root window): every
//   X11 program, under Wayland only those running on XWayland;
// - else none.
// One monitor per process fans each event out to every listener (each stage view), so an event is
// counted once however many views listen, and a hotkey runs its action once for the process.
//
// Only what the listeners need leaves this class: a key's physical code (to skip the Super keys
// and find hotkeys) and a click's button. Nothing here prints or keeps a key code or a character.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QObject;

namespace tinkertent {

class DeviceInputSource;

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

// What the user is told about the device source, in the settings window and at start.
namespace DeviceSourceText {
inline constexpr const char* switchName = "Count typing in every program";
inline constexpr const char* variable = "TINKERTENT_DEVICE_INPUT";
inline constexpr const char* risk =
    "It reads the input devices (/dev/input), which needs membership of the 'input' group; while you are in "
    "that group, any program you run can read your keystrokes.";
inline constexpr const char* grant = "sudo usermod -aG input $USER, then log out and in again";
inline constexpr const char* revoke = "sudo gpasswd -d $USER input";
}  // namespace DeviceSourceText

struct InputKey {
    bool superKey = false;       // a Super key itself: it winds nothing
    std::optional<char> hotkey;  // 'T', 'D', ..., ',' when pressed with Super and Shift held
};

struct InputClick {
    bool right = false;
};

class InputMonitor {
public:
    enum class Source { global, local };
    enum class GlobalSource { none, x11, devices };
    using KeyListener = std::function<void(const InputKey&, Source)>;
    using ClickListener = std::function<void(const InputClick&, Source)>;
    using HotkeyHandler = std::function<void(char letter, Source)>;
    using Token = std::uint64_t;

    InputMonitor();
    ~InputMonitor();
    InputMonitor(const InputMonitor&) = delete;
    InputMonitor& operator=(const InputMonitor&) = delete;

    static InputMonitor& shared();

    // Whether the input devices are to be the global source (off unless the user turned it on), and
    // where they are. Before `start` it decides what start opens; after, it switches at once.
    void setDeviceSource(bool on, std::filesystem::path folder = "/dev/input");
    // Whether the user has it on (it may have found no device it could read: see globalSource).
    bool deviceSourceOn() const { return devicesWanted_; }

    // Starts listening, once; later calls return the first answer. True when events from other
    // programs arrive; false means only this program's windows are seen. A plain notice says once
    // what is seen, what is not, and how to change it.
    bool start();
    bool trusted() const { return globalSource() != GlobalSource::none; }
    GlobalSource globalSource() const;
    // Whether the input of this program's own windows reaches the global source; where it does
    // not, the windows' own events count instead (never both).
    bool seesOwnWindows() const;
    // Whether the global source sees the clicks and keys of every program on the desktop: the
    // input devices do, and so does the X server in an X11 session; under Wayland the X server
    // misses every native window.
    bool seesEveryProgram() const;
    // A window of this program shown on a surface of its own that the X server does not see (the
    // strip's layer surface): its input counts as its own unless the input devices are read.
    void addWindowOutOfSight(const QObject* window) { outOfSight_.insert(window); }
    void removeWindowOutOfSight(const QObject* window) { outOfSight_.erase(window); }
    // Whether an event that reached `window` reaches the global source too.
    bool seesInputOf(const QObject* window) const;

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

    // The global sources, opened and closed; each says what came of it.
    bool openDevices();
    bool readingDevices() const;
    // The toolkit runs as a native Wayland client (any X server is XWayland beside it).
    static bool nativeWayland();
    // A Wayland compositor runs the session (the toolkit may still be on its XWayland).
    static bool waylandSession();
    void tellNoDevice(const std::string& why);
    void devicesChanged(int before, int now);
    bool openX11();
    void closeX11();
    void tellWhatIsSeen();

    bool started_ = false;
    bool devicesWanted_ = false;
    std::filesystem::path deviceFolder_ = "/dev/input";
    int frameReaders_ = 0;
    std::map<Token, std::pair<KeyListener, ClickListener>> listeners_;
    Token nextToken_ = 1;
    HotkeyHandler hotkeys_;
    std::unique_ptr<X11Listener> x11_;
    std::unique_ptr<DeviceInputSource> devices_;
    std::unique_ptr<LocalFilter> local_;
    std::set<const QObject*> outOfSight_;
};

}  // namespace tinkertent
