#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The text and selection of one text field, owned by a screen state. The field reports what
// the agent types and where the caret goes; the state rewrites the text through it.
// changed() follows every change of the text or of the selection.
class TextFieldController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by screen states")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY changed)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY changed)
public:
    explicit TextFieldController(QObject *parent = nullptr) : QObject(parent) {}

    QString text() const { return m_text; }
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }

    // Replaces the text and puts the caret at its end.
    Q_INVOKABLE void setText(const QString &text) { setValue(text, int(text.size()), int(text.size())); }
    // What the field shows now (the agent's edit, the caret moved).
    Q_INVOKABLE void setValue(const QString &text, int selectionStart, int selectionEnd)
    {
        if (text == m_text && selectionStart == m_selectionStart && selectionEnd == m_selectionEnd)
            return;
        m_text = text;
        m_selectionStart = selectionStart;
        m_selectionEnd = selectionEnd;
        emit changed();
    }
    Q_INVOKABLE void clear() { setText(QString()); }

signals:
    void changed();

private:
    QString m_text;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};
