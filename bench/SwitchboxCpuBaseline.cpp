// The yardstick for the switchbox's CPU use: a bare Qt program with a window of the
// switchbox's size and a 15 ms timer that does nothing, on the same event dispatcher
// and timer kind as the component layer's backend.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_NO_GLIB", "1", 1); // as the backend does
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Switchbox CPU baseline");
    window.resize(520, 283);
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(15);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start();
    return app.exec();
}
