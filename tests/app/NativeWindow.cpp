// A native Wayland window for the desktop tests: an ordinary titled window (the compositor tiles
// it and gives it the keyboard) that writes a line to standard output for each mouse press and
// key press it gets and each time it gains or loses the focus. Run with QT_QPA_PLATFORM=wayland.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
protected:
    bool event(QEvent* event) override {
        const char* said = event->type() == QEvent::MouseButtonPress ? "press"
                           : event->type() == QEvent::KeyPress       ? "key"
                           : event->type() == QEvent::FocusIn        ? "focus in"
                           : event->type() == QEvent::FocusOut       ? "focus out"
                                                                     : nullptr;
        if (said != nullptr) {
            std::printf("%s\n", said);
            std::fflush(stdout);
        }
        return QWidget::event(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle("Native typing");
    window.setFocusPolicy(Qt::StrongFocus);
    window.show();
    return QApplication::exec();
}
