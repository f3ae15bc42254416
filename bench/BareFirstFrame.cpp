// The yardstick for the settings program's start: a bare Qt window, maximised, that
// decodes the same photograph and paints it centred; it reports its first complete frame.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/JPEGImage.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
class PhotoWindow : public QWidget {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image_.isNull()) {
            std::ifstream in(CARD_JPEG, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            TJPEGImage jpeg;
            jpeg.LoadFromBytes(bytes.data(), bytes.size());
            const TBitmap& b = jpeg.Bitmap();
            image_ =
                QImage(b.ScanLine(0), b.Width(), b.Height(), static_cast<int>(b.Stride()), QImage::Format_RGB32).copy();
        }
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage((width() - image_.width()) / 2, (height() - image_.height()) / 2, image_);
        painted = true;
    }

private:
    QImage image_;
};
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_NO_GLIB", "1", 1);
    QApplication app(argc, argv);
    PhotoWindow window;
    window.setWindowTitle("Bare");
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (window.painted) {
            std::printf("frame\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    // As the settings program does: without a window manager nothing else would make the
    // window fill the screen, and a smaller window would be a lighter yardstick.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
