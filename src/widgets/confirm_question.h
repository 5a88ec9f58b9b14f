#pragma once
#include <QCoro/QCoroTask>
#include <QString>

class DialogHost;

// A yes-or-no question in ConfirmQuestionDialog.qml: true only when the agent chose the
// action (CANCEL, a tap outside and the back key are no).
struct ConfirmQuestion {
    QString title;
    QString text;
    QString actionText;
    QString objectName; // the dialog's, for tests and the automation hook

    QCoro::Task<bool> ask(DialogHost *host) const;
};
