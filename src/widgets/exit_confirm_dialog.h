#pragma once
#include <QCoro/QCoroTask>
#include <optional>

class DialogHost;

// The question before the application closes, from the back key of the main shell and the
// login screen: true for "EXIT", false for "STAY", nothing for a tap outside it.
// The caller closes the application only on true.
class ExitConfirmDialog {
public:
    static QCoro::Task<std::optional<bool>> show(DialogHost &host);
};
