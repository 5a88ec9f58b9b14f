#pragma once
#include <QColor>
#include <QObject>
#include <QString>

// One short message drawn over the window. The in-window toast layer of the QML root draws
// every toast posted to its context's ToastHub; code without a window only posts.
struct Toast {
    Q_GADGET
public:
    enum class Position { Top, Bottom };
    Q_ENUM(Position)
    enum class Length { Short, Long };
    Q_ENUM(Length)

    QString message;
    QColor background;
    QColor textColor = Qt::white;
    int fontSize = 14;
    Position position = Position::Bottom;
    Length length = Length::Short;

    // Display times of the two lengths, as a phone's system toast shows them.
    static int durationMs(Length length) { return length == Length::Long ? 3500 : 2000; }

    // The most characters a toast shows; a longer text (a server page, a 200 KB message)
    // is cut and ends with "…", so it never covers the window.
    static constexpr qsizetype maxLength = 300;
    static QString fitted(const QString &text);

    // The short result messages most pages show at the bottom: red, green, and dark grey.
    static Toast error(const QString &message, Length length = Length::Short);
    static Toast success(const QString &message, Length length = Length::Short);
    static Toast info(const QString &message);
};

// Built once by the root and handed down (the screen context, holders' options); tests build
// their own to watch.
class ToastHub : public QObject {
    Q_OBJECT
public:
    explicit ToastHub(QObject *parent = nullptr) : QObject(parent) {}

    // Never waits: a toast posted while others show is drawn at once beside them.
    void show(const Toast &toast);
    void showError(const QString &message, Toast::Length length = Toast::Length::Short)
    {
        show(Toast::error(message, length));
    }
    void showSuccess(const QString &message) { show(Toast::success(message)); }
    void showInfo(const QString &message) { show(Toast::info(message)); }

signals:
    void toastRequested(const Toast &toast);
};
