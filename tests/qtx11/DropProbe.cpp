// vnt-drop-probe: a program of its own that takes drops from other programs, as a file
// manager, a text field or a browser takes them, and prints what it got, one line per drop:
//   vnt-drop-probe files|text|browser X Y
// "files" reads the dropped local files and prints "file ACTION NAME CONTENTS"; "text" is a
// line edit that prints "text TEXT" when a drop changed it; "browser" opens the first dropped
// URL (following a page's immediate refresh as browsers do) and prints "url ACTION ADDRESS".
// Its window is at X, Y; it prints "ready" once the window is shown.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

QString actionName(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return QStringLiteral("copy");
        case Qt::MoveAction:
            return QStringLiteral("move");
        case Qt::LinkAction:
            return QStringLiteral("link");
        default:
            return QStringLiteral("none");
    }
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1String("\\n")); }

// Where a browser ends up after opening the URL: a local page that refreshes at once leads on.
QString visited(const QUrl& url) {
    if (!url.isLocalFile()) {
        return url.toString();
    }
    QFile page(url.toLocalFile());
    if (!page.open(QIODevice::ReadOnly)) {
        return url.toString();
    }
    static const QRegularExpression refresh(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=([^\"]*)\""));
    auto match = refresh.match(QString::fromUtf8(page.readAll()));
    return match.hasMatch() ? match.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&")) : url.toString();
}

// Takes files or URLs as a file manager or a browser does: a copy when offered.
class DropArea : public QWidget {
public:
    explicit DropArea(bool files) : files_(files) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* event) override {
        event->acceptProposedAction();
        const auto action = actionName(event->dropAction());
        const auto urls = event->mimeData()->urls();
        if (!files_) {
            print(QStringLiteral("url %1 %2").arg(action, urls.isEmpty() ? QString() : visited(urls.first())));
            return;
        }
        for (const auto& url : urls) {
            QFile file(url.toLocalFile());
            QString contents = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            print(QStringLiteral("file %1 %2 %3").arg(action, url.fileName(), oneLine(contents)));
        }
    }

private:
    bool files_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: vnt-drop-probe files|text|browser X Y\n");
        return 2;
    }
    const QString mode = arguments[1];
    QWidget* window = nullptr;
    if (mode == QLatin1String("text")) {
        auto* field = new QLineEdit();
        QObject::connect(field, &QLineEdit::textChanged,
                         [](const QString& text) { print(QStringLiteral("text %1").arg(text)); });
        window = field;
    } else {
        window = new DropArea(mode == QLatin1String("files"));
    }
    window->setWindowTitle(QStringLiteral("drop probe ") + mode);
    window->setGeometry(arguments[2].toInt(), arguments[3].toInt(), 300, 200);
    window->show();
    QTimer::singleShot(0, [] { print(QStringLiteral("ready")); });
    return application.exec();
}
