#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, takes every URL of the given schemes that the program hands to the desktop
// (QDesktopServices::openUrl, which would start another program), so that a test sees what
// would have been opened. One at a time per scheme.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    explicit OpenedURLs(QStringList schemes);
    ~OpenedURLs() override;

    const QList<QUrl>& urls() const { return urls_; }

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes_;
    QList<QUrl> urls_;
};
