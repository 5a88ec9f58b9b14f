#pragma once
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DialogHost;

// The calendar behind DatePickerDialog.qml: one month of days at a time (weeks from Sunday),
// days outside the first and last selectable days disabled, one day selected. Days cross to
// QML as "yyyy-MM-dd" texts, so no time zone ever shifts them.
class DatePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstDate READ firstDateText WRITE setFirstDateText NOTIFY changed)
    Q_PROPERTY(QString lastDate READ lastDateText WRITE setLastDateText NOTIFY changed)
    Q_PROPERTY(QString initialDate READ initialDateText WRITE setInitialDateText NOTIFY changed)
    Q_PROPERTY(QString selectedDate READ selectedDateText NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(int shownYear READ shownYear NOTIFY changed)
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(QVariantList years READ years NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(bool choosingYear READ choosingYear WRITE setChoosingYear NOTIFY changed)
public:
    explicit DatePickerState(QObject *parent = nullptr);

    // The day the picker starts on: the wanted day (today when none) moved into the range.
    // A last day before the first counts as the first.
    static QDate clamp(QDate day, QDate first, QDate last, QDate today = QDate::currentDate());

    // Opens the picker through the dialog host and waits: the picked day, or nothing when the
    // agent cancels, taps outside or presses back.
    static QCoro::Task<std::optional<QDate>> pick(DialogHost *host, QDate initial, QDate first, QDate last);
    // A dialog's answer read back as a day of the range; nothing for anything else.
    static std::optional<QDate> answerDay(const QVariant &answer, QDate first, QDate last);

    // All three at once (C++ callers and tests); the QML properties set them one by one.
    void setRange(QDate initial, QDate first, QDate last);

    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    QDate selected() const { return m_selected; }
    QDate shownMonth() const { return m_shown; } // the first day of the month on show

    QString firstDateText() const { return iso(m_first); }
    QString lastDateText() const { return iso(m_last); }
    QString initialDateText() const { return iso(m_initial); }
    void setFirstDateText(const QString &text);
    void setLastDateText(const QString &text);
    void setInitialDateText(const QString &text);
    QString selectedDateText() const { return iso(m_selected); }

    QString headerText() const; // "Wed, Mar 5"
    QString monthTitle() const; // "March 2025"
    int shownYear() const { return m_shown.year(); }
    // Six weeks of cells: {day (0 for a blank), date, enabled, selected, today}.
    QVariantList days() const;
    QVariantList years() const;
    bool canGoBack() const;
    bool canGoForward() const;
    bool choosingYear() const { return m_choosingYear; }
    void setChoosingYear(bool on);

    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // A tap on a day; days outside the range are refused.
    Q_INVOKABLE bool select(const QString &date);
    // A year of the year list: its month of the same name on show, kept inside the range.
    Q_INVOKABLE void showYear(int year);

    // For tests: the day counted as today.
    void setToday(QDate today);

signals:
    void changed();

private:
    static QString iso(QDate day) { return day.toString(Qt::ISODate); }
    void reset();
    void setBound(QDate &bound, const QString &text);
    void showMonthOf(QDate day);

    QDate m_first{1900, 1, 1};
    QDate m_last{2100, 12, 31};
    QDate m_initial;
    QDate m_selected;
    QDate m_shown;
    QDate m_today = QDate::currentDate();
    bool m_choosingYear = false;
};
