// anvara-window: the program's window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setObjectName("mainFrame");
    frame.setWindowTitle("Taldo Game developer Anvara Tool");
    frame.show();
    return app.exec();
}
