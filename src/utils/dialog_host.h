#pragma once
#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QVariant>
#include <QVariantMap>

#include <map>

#include "utils/completion.h"

// The dialogs that pages and their C++ handlers open, drawn by the app root in the layer just
// above the root navigator (below the portal viewer, the connection overlay and the lock).
// A handler awaits the answer; an invalid QVariant means "no answer" (a tap outside, the back
// key, or the route stack being cleared). Built once by the root and handed down through the
// screen context; tests build their own.
class DialogHost : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { DialogIdRole = Qt::UserRole + 1, ComponentRole, PropertiesRole, DismissibleRole };

    explicit DialogHost(QObject *parent = nullptr);

    // component: a QML file name of the Tovix module without ".qml" ("ExitConfirmDialog").
    // dismissible: a tap outside the dialog closes it without an answer.
    // closesOnBack: the back key closes it without an answer; otherwise the key does nothing.
    QCoro::Task<QVariant> show(QString component, QVariantMap properties = {}, bool dismissible = true,
                               bool closesOnBack = true);

    Q_INVOKABLE int open(const QString &component, const QVariantMap &properties = {},
                         bool dismissible = true, bool closesOnBack = true);
    Q_INVOKABLE void answer(int dialogId, const QVariant &value);
    Q_INVOKABLE void dismiss(int dialogId);
    Q_INVOKABLE void tapOutside(int dialogId);
    // The back key: closes the top dialog without an answer unless that dialog ignores the
    // key; false when none is open (the key is then not taken).
    Q_INVOKABLE bool dismissTop();
    void dismissAll();

    int count() const { return int(m_dialogs.size()); }
    bool hasOpenDialog() const { return !m_dialogs.empty(); }
    int topDialogId() const { return m_dialogs.empty() ? -1 : m_dialogs.back().id; }
    QString topComponent() const { return m_dialogs.empty() ? QString() : m_dialogs.back().component; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void answered(int dialogId, const QVariant &value);

private:
    void close(int dialogId, const QVariant &value);

    struct Entry {
        int id;
        QString component;
        QVariantMap properties;
        bool dismissible;
        bool closesOnBack;
    };
    std::vector<Entry> m_dialogs;
    std::map<int, Completion<QVariant>> m_waiting;
    int m_nextId = 1;
};
