#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

struct PackageInfo {
    QString version;     // "4.0.108"
    QString buildNumber; // "5419", as text like the phone platforms give it
    QString packageName;
};

class PackageInfoSource {
public:
    virtual ~PackageInfoSource() = default;
    // Nothing when the platform could not say.
    virtual QCoro::Task<std::optional<PackageInfo>> read() = 0;
};

// The values the build was made with.
class BuildPackageInfo final : public PackageInfoSource {
public:
    static PackageInfo buildValues();
    QCoro::Task<std::optional<PackageInfo>> read() override;
};
