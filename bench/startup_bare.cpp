// The yardstick of the start-up timing (scripts/startup-time.sh): a bare Qt window with
// the same application font, leaving as soon as it has painted itself.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        QTimer::singleShot(0, qApp, [] { std::_Exit(0); }); // as the program's probe leaves
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    BareWindow window;
    window.resize(400, 300);
    window.show();
    return app.exec();
}
