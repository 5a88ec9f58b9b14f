#pragma once
#include <QObject>

// The thirteen pages of the main shell by number, the value of AppDataProvider::tabIndex.
struct ShellPage {
    Q_GADGET
public:
    enum Page : int {
        Home = 0,
        AutoFund = 1,
        BankDetails = 2,
        History = 3,
        Profile = 4,
        Commission = 5,
        Earnings = 6,
        Statement = 7,
        Assistant = 8,
        AddFunds = 9,
        ApiSettings = 10,
        ComplaintList = 11,
        ComplaintChat = 12,
    };
    Q_ENUM(Page)
    static constexpr int count = 13;
};
