// The floor "zendolyn --publish" is compared with: the least a Qt program does to
// republish a JPEG picture. It starts a QGuiApplication on the offscreen platform,
// reads the JPEG, writes it with QImage::save at quality 100 and exits.
//
//   publish_floor IN.jpg OUT.jpg
#include <QGuiApplication>
#include <QImage>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2]), "JPEG", 100) ? 0 : 1;
}
