#include "InputMonitor.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "DeviceInputSource.h"
#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent {

namespace InputKeys {
std::optional<char> hotkeyLetter(std::uint32_t keycode) {
    switch (keycode) {
        case T: return 'T';
        case D: return 'D';
        case F: return 'F';
        case S: return 'S';
        case L: return 'L';
        case I: return 'I';
        case Comma: return ',';
        default: return std::nullopt;
    }
}
}  // namespace InputKeys

namespace {

constexpr std::uint32_t kShiftL = 0xffe1, kShiftR = 0xffe2, kSuperL = 0xffeb, kSuperR = 0xffec;

// How to turn the device source on, and what that means.
std::string howToTurnOn() {
    return std::string("To count them too, turn on \u201c") + DeviceSourceText::switchName +
           "\u201d in the settings (or set " + DeviceSourceText::variable + "=1). " + DeviceSourceText::risk +
           " Grant it with: " + DeviceSourceText::grant + ".";
}

}  // namespace

// Raw key and button events of every master device, read from the X server on the main loop.
struct InputMonitor::X11Listener {
    xcb_connection_t* connection = nullptr;
    std::uint8_t opcode = 0;
    std::set<std::uint32_t> shiftKeys, superKeys;
    std::set<std::uint32_t> held;  // modifier keys down now
    std::unique_ptr<QSocketNotifier> notifier;

    ~X11Listener() {
        notifier.reset();
        if (connection != nullptr) xcb_disconnect(connection);
    }

    // Connects and selects the raw events; false when the server has no XInput2 of 2.1 or later.
    bool open() {
        if (std::getenv("DISPLAY") == nullptr) return false;
        connection = xcb_connect(nullptr, nullptr);
        if (connection == nullptr || xcb_connection_has_error(connection)) return false;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_input_id);
        if (ext == nullptr || !ext->present) return false;
        opcode = ext->major_opcode;
        auto* version =
            xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 1), nullptr);
        const bool recent = version != nullptr && (version->major_version > 2 ||
                                                   (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        if (!recent) return false;

        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                        XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head));
        if (error != nullptr) {
            std::free(error);
            return false;
        }
        findModifierKeys();
        return true;
    }

    void findModifierKeys() {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const auto first = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
        auto* map =
            xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
        if (map != nullptr) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            const int perKey = map->keysyms_per_keycode;
            for (int k = 0; k < count; ++k) {
                for (int j = 0; j < perKey; ++j) {
                    const xcb_keysym_t s = syms[k * perKey + j];
                    if (s == kShiftL || s == kShiftR) shiftKeys.insert(first + k);
                    if (s == kSuperL || s == kSuperR) superKeys.insert(first + k);
                }
            }
            std::free(map);
        }
        // The usual codes, when the server's map names none.
        if (shiftKeys.empty()) shiftKeys = {50, 62};
        if (superKeys.empty()) superKeys = {133, 134};
    }

    bool superShiftHeld() const {
        bool shift = false, super = false;
        for (const auto k : held) {
            shift |= shiftKeys.count(k) != 0;
            super |= superKeys.count(k) != 0;
        }
        return shift && super;
    }

    void drain(InputMonitor& monitor) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
                auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
                if (ge->extension == opcode) handle(monitor, ge->event_type, event);
            }
            std::free(event);
        }
    }

    void handle(InputMonitor& monitor, std::uint16_t type, xcb_generic_event_t* event) {
        if (type == XCB_INPUT_RAW_KEY_PRESS || type == XCB_INPUT_RAW_KEY_RELEASE) {
            const std::uint32_t code = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event)->detail;
            const bool modifier = shiftKeys.count(code) != 0 || superKeys.count(code) != 0;
            if (type == XCB_INPUT_RAW_KEY_RELEASE) {
                held.erase(code);
                return;
            }
            const bool superShift = superShiftHeld();
            if (modifier) held.insert(code);
            monitor.keyPressed(code, superKeys.count(code) != 0, superShift, Source::global);
        } else if (type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto button = static_cast<int>(reinterpret_cast<xcb_input_raw_button_press_event_t*>(event)->detail);
            monitor.buttonPressed(button, Source::global);
        }
    }
};

// This program's own windows: counts their input where the global source cannot see it, and keeps
// a hotkey typed into them from reaching them.
class InputMonitor::LocalFilter : public QObject {
public:
    explicit LocalFilter(InputMonitor& monitor) : monitor_(monitor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every input event reaches a window first and is passed on to its widgets from there:
        // looking only at windows sees each event once.
        if (!watched->isWindowType()) return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const auto code = key->nativeScanCode();
            const bool superShift = (key->modifiers() & Qt::MetaModifier) && (key->modifiers() & Qt::ShiftModifier);
            const bool hotkey = superShift && InputKeys::hotkeyLetter(code).has_value();
            if (!monitor_.seesInputOf(watched)) {
                const bool superKey =
                    key->key() == Qt::Key_Super_L || key->key() == Qt::Key_Super_R || key->key() == Qt::Key_Meta;
                monitor_.keyPressed(code, superKey, superShift, Source::local);
            }
            return hotkey;
        }
        if (event->type() == QEvent::MouseButtonPress && !monitor_.seesInputOf(watched)) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            monitor_.buttonPressed(button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 3 : 0, Source::local);
        }
        return false;  // clicks are never swallowed
    }

private:
    InputMonitor& monitor_;
};

InputMonitor::InputMonitor() = default;
InputMonitor::~InputMonitor() {
    if (local_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(local_.get());
}

InputMonitor& InputMonitor::shared() {
    static InputMonitor* monitor = new InputMonitor();  // lives as long as the process
    return *monitor;
}

void InputMonitor::setDeviceSource(bool on, std::filesystem::path folder) {
    const bool changed = on != devicesWanted_ || folder != deviceFolder_;
    devicesWanted_ = on;
    deviceFolder_ = std::move(folder);
    if (!started_ || !changed) return;
    devices_.reset();
    if (on && openDevices()) {
        closeX11();
    } else if (!x11_) {
        openX11();
    }
    tellWhatIsSeen();
}

bool InputMonitor::start() {
    if (started_) return trusted();
    started_ = true;
    if (!(devicesWanted_ && openDevices())) openX11();
    tellWhatIsSeen();
    if (QCoreApplication::instance() != nullptr) {
        local_ = std::make_unique<LocalFilter>(*this);
        QCoreApplication::instance()->installEventFilter(local_.get());
    }
    return trusted();
}

bool InputMonitor::readingDevices() const { return devices_ && devices_->deviceCount() > 0; }

InputMonitor::GlobalSource InputMonitor::globalSource() const {
    if (readingDevices()) return GlobalSource::devices;
    return x11_ ? GlobalSource::x11 : GlobalSource::none;
}

bool InputMonitor::nativeWayland() {
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    return gui && QGuiApplication::platformName().startsWith("wayland");
}

bool InputMonitor::waylandSession() { return nativeWayland() || std::getenv("WAYLAND_DISPLAY") != nullptr; }

bool InputMonitor::seesEveryProgram() const {
    switch (globalSource()) {
        case GlobalSource::devices: return true;
        case GlobalSource::x11: return !waylandSession();
        case GlobalSource::none: return false;
    }
    return false;
}

bool InputMonitor::seesOwnWindows() const {
    if (readingDevices()) return true;
    // The X server sees only the windows this program has on it.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    return x11_ && gui && QGuiApplication::platformName() == "xcb";
}

bool InputMonitor::seesInputOf(const QObject* window) const {
    if (readingDevices()) return true;
    return outOfSight_.count(window) == 0 && seesOwnWindows();
}

bool InputMonitor::openDevices() {
    devices_ = std::make_unique<DeviceInputSource>(
        EvdevDecoder::Output{
            .key = [this](std::uint32_t keycode, bool superKey,
                          bool superShift) { keyPressed(keycode, superKey, superShift, Source::global); },
            .button = [this](int button) { buttonPressed(button, Source::global); },
        },
        deviceFolder_);
    // Kept while none can be read: it watches the folder for one that can.
    devices_->setCountHandler([this](int before, int now) { devicesChanged(before, now); });
    const DeviceInputSource::Opened opened = devices_->open();
    devices_->setWakeOnInput(frameReaders_ == 0);
    if (opened.devices > 0) return true;
    std::string why;
    if (opened.refused > 0) {
        why = "permission denied for " + std::to_string(opened.refused) + " of " +
              std::to_string(opened.refused + opened.failed) + " in " + deviceFolder_.string() +
              ". To allow it: " + DeviceSourceText::grant + " (" + DeviceSourceText::risk + ")";
    } else if (opened.failed > 0) {
        why = "none of the " + std::to_string(opened.failed) + " in " + deviceFolder_.string() + " would open";
    } else {
        why = "there are none in " + deviceFolder_.string();
    }
    tellNoDevice(why);
    return false;
}

void InputMonitor::tellNoDevice(const std::string& why) {
    printConsoleLine(ConsoleCategory::input, ConsoleLevel::warning,
                     "⚠️ Counting typing in every program is on, but no input device can be read (" + why +
                         "). Only what the X server sees counts, until a device can be read.");
}

void InputMonitor::devicesChanged(int before, int now) {
    if (before == 0 && now > 0) {
        // A device came, or became readable: the devices are the one global source again.
        closeX11();
        tellWhatIsSeen();
    } else if (before > 0 && now == 0) {
        tellNoDevice("the last of them in " + deviceFolder_.string() + " went away");
        if (!x11_) openX11();
        tellWhatIsSeen();
    }
}

bool InputMonitor::openX11() {
    auto x11 = std::make_unique<X11Listener>();
    if (!x11->open()) return false;
    x11->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x11->connection), QSocketNotifier::Read);
    X11Listener* raw = x11.get();
    QObject::connect(x11->notifier.get(), &QSocketNotifier::activated, [this, raw] { raw->drain(*this); });
    x11->notifier->setEnabled(frameReaders_ == 0);
    x11_ = std::move(x11);
    return true;
}

void InputMonitor::closeX11() {
    if (!x11_) return;
    x11_.reset();
}

void InputMonitor::tellWhatIsSeen() {
    switch (globalSource()) {
        case GlobalSource::devices:
            printConsoleLine(ConsoleCategory::input, ConsoleLevel::info,
                             "⌨️ Typing and clicks in every program wind the circus: they are read from " +
                                 std::to_string(devices_->deviceCount()) +
                                 (devices_->deviceCount() == 1 ? " input device in " : " input devices in ") +
                                 deviceFolder_.string() + ". " + DeviceSourceText::risk +
                                 " Turn it off in the settings (or set " + DeviceSourceText::variable +
                                 "=0); leave the group with: " + DeviceSourceText::revoke + ".");
            break;
        case GlobalSource::x11:
            if (nativeWayland()) {
                // XWayland beside it: the X server sees only the programs on it.
                printConsoleLine(
                    ConsoleCategory::input, ConsoleLevel::info,
                    std::string("ℹ️ Running as a native Wayland client: typing and clicks in X11 windows (on "
                                "XWayland) wind the circus; native Wayland windows do not share their input") +
                        (seesOwnWindows() ? "." : " (this program's own windows count).") +
                        (devicesWanted_ ? "" : " " + howToTurnOn()));
            } else if (waylandSession()) {
                printConsoleLine(
                    ConsoleCategory::input, ConsoleLevel::info,
                    std::string("ℹ️ Running on XWayland: typing and clicks in X11 windows wind the circus; native "
                                "Wayland windows do not share their input") +
                        (seesOwnWindows() ? "." : " (this program's own windows count).") +
                        (devicesWanted_ ? "" : " " + howToTurnOn()));
            }
            break;
        case GlobalSource::none:
            if (nativeWayland()) {
                printConsoleLine(
                    ConsoleCategory::input, ConsoleLevel::warning,
                    "⚠️ Typing and clicking in other windows will not wind the circus: a native Wayland client "
                    "sees no other program's input, and there is no X server (XWayland) to ask. Only input in "
                    "Tinkertent's own windows counts." +
                        (devicesWanted_ ? "" : " " + howToTurnOn()));
                break;
            }
            printConsoleLine(
                ConsoleCategory::input, ConsoleLevel::warning,
                "⚠️ Typing and clicking in other windows will not wind the circus: this X server offers no "
                "XInput2 (or there is no X server). Only input in Tinkertent's own windows counts. Run it in an X11 "
                "session, or on XWayland "
                "(QT_QPA_PLATFORM=xcb), to count X11 programs." +
                    (devicesWanted_ ? "" : " " + howToTurnOn()));
            break;
    }
}

void InputMonitor::beginReadingAtFrames() {
    if (++frameReaders_ != 1) return;
    if (x11_) x11_->notifier->setEnabled(false);
    if (devices_) devices_->setWakeOnInput(false);
}

void InputMonitor::endReadingAtFrames() {
    if (frameReaders_ == 0 || --frameReaders_ > 0) return;
    // What came since the last frame first; then each event as it arrives.
    readPending();
    if (x11_) x11_->notifier->setEnabled(true);
    if (devices_) devices_->setWakeOnInput(true);
}

void InputMonitor::readPending() {
    if (x11_) x11_->drain(*this);
    if (devices_) devices_->readPending();
}

InputMonitor::Token InputMonitor::addListener(KeyListener onKey, ClickListener onClick) {
    const Token token = nextToken_++;
    listeners_.emplace(token, std::make_pair(std::move(onKey), std::move(onClick)));
    return token;
}

void InputMonitor::removeListener(Token token) { listeners_.erase(token); }

void InputMonitor::keyPressed(std::uint32_t keycode, bool isSuperKey, bool superShift, Source source) {
    InputKey key{.superKey = isSuperKey};
    if (superShift) key.hotkey = InputKeys::hotkeyLetter(keycode);
    // A copy: a listener may add or remove listeners while it is told.
    const auto listeners = listeners_;
    for (const auto& [token, pair] : listeners)
        if (pair.first) pair.first(key, source);
    if (key.hotkey && hotkeys_) hotkeys_(*key.hotkey, source);
}

void InputMonitor::buttonPressed(int button, Source source) {
    // Left and right buttons only: wheel steps arrive as buttons 4 to 7.
    if (button != 1 && button != 3) return;
    const InputClick click{.right = button == 3};
    const auto listeners = listeners_;
    for (const auto& [token, pair] : listeners)
        if (pair.second) pair.second(click, source);
}

}  // namespace tinkertent
