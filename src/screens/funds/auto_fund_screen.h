#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"

class UserModel;

// "Direct Fund Codes" (shell page 1): the agent's auto-fund code with COPY CODE, or the
// button that asks the back office to create one. AutoFundScreen.qml draws it.
class AutoFundScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // The code shown; empty when there is none (the create card shows).
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY codeChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY generatingChanged)
public:
    explicit AutoFundScreenState(QObject *parent = nullptr) : ScreenState(parent) {}

    // The holder's code when it has one, else the signed-in agent's own; "---" holds a place.
    static std::optional<QString> shownCode(const std::optional<QString> &heldCode,
                                            const std::optional<UserModel> &user);
    static bool codeExists(const std::optional<QString> &code);

    QString code() const;
    bool hasCode() const;
    bool isGenerating() const { return m_generating; }

    Q_INVOKABLE void copyCode();
    // CREATE AUTO FUND CODE.
    Q_INVOKABLE void generate();
    QCoro::Task<void> runGenerate();

signals:
    void codeChanged();
    void generatingChanged();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    std::optional<QString> current() const;

    bool m_generating = false;
};
