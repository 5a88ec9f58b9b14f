#pragma once
// What /proc tells about another process: its CPU time and its memory.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cmath>
#include <unistd.h>

namespace ProcessFigures {

inline QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// User and system time of a whole process (all its threads), or with `thread` of that one
// thread alone (the window's thread has the process's id), in seconds.
inline double cpuSeconds(qint64 pid, qint64 thread = 0)
{
    const QByteArray stat = thread ? procFile(pid, QStringLiteral("task/%1/stat").arg(thread).toLatin1().constData())
                                   : procFile(pid, "stat");
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return NAN;
    // After the command name: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    if (fields.size() < 13)
        return NAN;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

// A field of /proc/<pid>/status in MB ("VmRSS", "VmHWM").
inline double statusMegabytes(qint64 pid, const char *field)
{
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : procFile(pid, "status").split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return NAN;
}

} // namespace ProcessFigures
